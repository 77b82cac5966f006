// Costs of the painter: one frame at the design size and at the widest size, the whole store at
// N = 1097 as one pre-rendering pass paints it, the store's memory at N = 316 and N = 1097, and,
// as a reference, the same frame drawn with cairo (32-bit ARGB, no antialiasing) from the very
// calls the painter makes.
//
// cairo is looked up at run time (libcairo.so.2), so this program builds without linking it; when
// it is missing the reference benchmarks report an error and the others run as usual.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "assets/ProgramResources.h"
#include "backends/headless/Headless.h"
#include "control/FrameGeometry.h"
#include "control/FrameStore.h"
#include "control/TThreadTempaBazVer.h"
#include "toolkit/core/Application.h"
#include "toolkit/graphics/Bitmap.h"
#include "toolkit/graphics/Canvas.h"

#if __has_include(<cairo/cairo.h>) && __has_include(<dlfcn.h>)
#include <cairo/cairo.h>
#include <dlfcn.h>
#define PAINTER_BENCH_CAIRO 1
#endif

namespace {

using namespace tk;

// A store laid out by the control's own builder: one 4-bit picture per group leader.
struct TStore {
    TStore(TThreadTempaBazVer& painter, std::int32_t width, std::int32_t height) : N(PositionCountFor(width))
    {
        Frames.assign(static_cast<std::size_t>(N) + 1, nullptr);
        Drawn.assign(Frames.size(), 0);
        LayOutFrameStore(Frames.data(), Drawn.data(), N, width, height, [this] {
            Pictures.push_back(std::make_unique<TBitmap>());
            return Pictures.back().get();
        });
        FramesRef = Frames.data();
        DrawnRef = Drawn.data();
        painter.AttachFrames(FramesRef, DrawnRef, N, Next, ScaleOffset);
    }
    std::size_t Bytes() const
    {
        std::size_t bytes = Frames.size() * (sizeof(TBitmap*) + sizeof(std::uint8_t));
        for (const auto& p : Pictures)
            bytes += p->MemoryBytes() + sizeof(TBitmap);
        return bytes;
    }

    std::int32_t N;
    std::int32_t Next = -1;
    const std::int32_t* ScaleOffset = nullptr;
    std::vector<std::unique_ptr<TBitmap>> Pictures;
    std::vector<TBitmap*> Frames;
    std::vector<std::uint8_t> Drawn;
    TBitmap** FramesRef = nullptr;
    std::uint8_t* DrawnRef = nullptr;
};

// The painter's weight as the control has it at its start: tempo 60.
std::unique_ptr<TThreadTempaBazVer> MakePainter(float tempo)
{
    auto painter = std::make_unique<TThreadTempaBazVer>();
    const bool noStore = false;
    painter->MoveWeight(noStore, tempo);
    return painter;
}

void BM_DrawFrame(benchmark::State& state)
{
    const auto width = static_cast<std::int32_t>(state.range(0));
    const auto height = static_cast<std::int32_t>(state.range(1));
    auto painter = MakePainter(60.0f);
    TStore store(*painter, width, height);
    const std::int32_t position = store.N / 2 + store.N / 10;
    TBitmap& picture = *store.Frames[static_cast<std::size_t>(position)];
    for (auto _ : state) {
        // A written pixel makes the picture one that no longer shows its frame, so that the
        // painter paints it again instead of leaving it as it is.
        picture.SetPixelIndex(0, 0, 0);
        std::fill(store.Drawn.begin(), store.Drawn.end(), 0);
        painter->DrawFrame(static_cast<std::uint32_t>(position));
        benchmark::DoNotOptimize(std::as_const(picture).ScanLine(0));
    }
}
BENCHMARK(BM_DrawFrame)->Args({126, 411})->Args({1110, 560})->Unit(benchmark::kMicrosecond);

// One pre-rendering pass over the whole widest store, 1098 positions and 85 pictures, after a
// height change (every picture is painted), and after the flags alone were cleared over pictures
// that still show their frames, as the height's half of a size change in both directions does
// (no picture is painted again).
void BM_PrerenderWholeStore1097(benchmark::State& state)
{
    const bool heightChanged = state.range(0) != 0;
    auto painter = MakePainter(60.0f);
    TStore store(*painter, 1110, 560);
    store.Next = 548;
    const bool built = true;
    painter->PrerenderFrames(built);
    std::int32_t height = 560;
    for (auto _ : state) {
        if (heightChanged) {
            height = height == 560 ? 559 : 560;
            for (const auto& picture : store.Pictures)
                picture->SetSizeForRepaint(picture->GetWidth(), height);
        }
        std::fill(store.Drawn.begin(), store.Drawn.end(), 0);
        painter->PrerenderFrames(built);
        benchmark::DoNotOptimize(store.Drawn.data());
    }
    state.counters["pictures"] = static_cast<double>(store.Pictures.size());
}
BENCHMARK(BM_PrerenderWholeStore1097)
    ->ArgName("heightChanged")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

// The memory that a store holds: pixels and palettes of its pictures, the bitmap objects and
// the two arrays. Reported as counters; the timing is that of building the store.
void BM_StoreMemory(benchmark::State& state)
{
    const auto width = static_cast<std::int32_t>(state.range(0));
    auto painter = MakePainter(60.0f);
    std::size_t bytes = 0, pictures = 0;
    for (auto _ : state) {
        TStore store(*painter, width, 560);
        bytes = store.Bytes();
        pictures = store.Pictures.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["pictures"] = static_cast<double>(pictures);
}
BENCHMARK(BM_StoreMemory)->Arg(329)->Arg(1110)->Unit(benchmark::kMillisecond)->Iterations(3);

#ifdef PAINTER_BENCH_CAIRO

// The few cairo entry points the reference needs, resolved from the shared library.
struct TCairo {
    void* Library = nullptr;
#define CAIRO_ENTRY(name) decltype(&::name) name = nullptr
    CAIRO_ENTRY(cairo_image_surface_create);
    CAIRO_ENTRY(cairo_image_surface_get_data);
    CAIRO_ENTRY(cairo_image_surface_get_stride);
    CAIRO_ENTRY(cairo_surface_mark_dirty);
    CAIRO_ENTRY(cairo_surface_flush);
    CAIRO_ENTRY(cairo_surface_destroy);
    CAIRO_ENTRY(cairo_create);
    CAIRO_ENTRY(cairo_destroy);
    CAIRO_ENTRY(cairo_set_antialias);
    CAIRO_ENTRY(cairo_set_line_width);
    CAIRO_ENTRY(cairo_set_source_rgb);
    CAIRO_ENTRY(cairo_set_source_surface);
    CAIRO_ENTRY(cairo_rectangle);
    CAIRO_ENTRY(cairo_fill);
    CAIRO_ENTRY(cairo_fill_preserve);
    CAIRO_ENTRY(cairo_stroke);
    CAIRO_ENTRY(cairo_move_to);
    CAIRO_ENTRY(cairo_line_to);
    CAIRO_ENTRY(cairo_close_path);
    CAIRO_ENTRY(cairo_paint);
#undef CAIRO_ENTRY

    bool Load()
    {
        Library = dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!Library)
            return false;
        bool ok = true;
        const auto get = [&](auto& entry, const char* name) {
            entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(Library, name));
            ok = ok && entry != nullptr;
        };
        get(cairo_image_surface_create, "cairo_image_surface_create");
        get(cairo_image_surface_get_data, "cairo_image_surface_get_data");
        get(cairo_image_surface_get_stride, "cairo_image_surface_get_stride");
        get(cairo_surface_mark_dirty, "cairo_surface_mark_dirty");
        get(cairo_surface_flush, "cairo_surface_flush");
        get(cairo_surface_destroy, "cairo_surface_destroy");
        get(cairo_create, "cairo_create");
        get(cairo_destroy, "cairo_destroy");
        get(cairo_set_antialias, "cairo_set_antialias");
        get(cairo_set_line_width, "cairo_set_line_width");
        get(cairo_set_source_rgb, "cairo_set_source_rgb");
        get(cairo_set_source_surface, "cairo_set_source_surface");
        get(cairo_rectangle, "cairo_rectangle");
        get(cairo_fill, "cairo_fill");
        get(cairo_fill_preserve, "cairo_fill_preserve");
        get(cairo_stroke, "cairo_stroke");
        get(cairo_move_to, "cairo_move_to");
        get(cairo_line_to, "cairo_line_to");
        get(cairo_close_path, "cairo_close_path");
        get(cairo_paint, "cairo_paint");
        return ok;
    }
};

// Loaded once, on first use; the library stays loaded until the program ends.
TCairo& Cairo()
{
    static TCairo cairo;
    return cairo;
}

bool CairoAvailable()
{
    static const bool loaded = Cairo().Load();
    return loaded;
}

// A canvas that keeps the painter's calls as a list of cairo operations, so the reference draws
// exactly the same frame.
class TCairoRecorder : public TCanvas {
public:
    using TOp = std::function<void(cairo_t*)>;
    TCairoRecorder(TBitmap& target, std::function<cairo_surface_t*(const TBitmap&)> surfaceOf)
        : TCanvas(target), FSurfaceOf(std::move(surfaceOf))
    {
    }
    void SetPenColor(TColor c) override
    {
        TCanvas::SetPenColor(c);
        FPen = c;
    }
    void SetBrushColor(TColor c) override
    {
        TCanvas::SetBrushColor(c);
        FBrush = c;
    }
    void FillRect(const TRect& r) override
    {
        const TColor brush = FBrush;
        Ops.push_back([brush, r](cairo_t* cr) {
            SetColor(cr, brush);
            Cairo().cairo_rectangle(cr, r.Left, r.Top, r.Width(), r.Height());
            Cairo().cairo_fill(cr);
        });
    }
    void MoveTo(std::int32_t x, std::int32_t y) override
    {
        FAt = {x, y};
        TCanvas::MoveTo(x, y);
    }
    void LineTo(std::int32_t x, std::int32_t y) override
    {
        const TPoint from = FAt;
        const TColor pen = FPen;
        Ops.push_back([from, x, y, pen](cairo_t* cr) {
            SetColor(cr, pen);
            Cairo().cairo_move_to(cr, from.x + 0.5, from.y + 0.5);
            Cairo().cairo_line_to(cr, x + 0.5, y + 0.5);
            Cairo().cairo_stroke(cr);
        });
        FAt = {x, y};
        TCanvas::LineTo(x, y);
    }
    void Polygon(std::span<const TPoint> points) override
    {
        const std::vector<TPoint> p(points.begin(), points.end());
        const TColor pen = FPen, brush = FBrush;
        Ops.push_back([p, pen, brush](cairo_t* cr) {
            Cairo().cairo_move_to(cr, p[0].x + 0.5, p[0].y + 0.5);
            for (std::size_t i = 1; i < p.size(); ++i)
                Cairo().cairo_line_to(cr, p[i].x + 0.5, p[i].y + 0.5);
            Cairo().cairo_close_path(cr);
            SetColor(cr, brush);
            Cairo().cairo_fill_preserve(cr);
            SetColor(cr, pen);
            Cairo().cairo_stroke(cr);
        });
    }
    void Draw(std::int32_t x, std::int32_t y, const TBitmap& source) override
    {
        cairo_surface_t* surface = FSurfaceOf(source);
        Ops.push_back([surface, x, y](cairo_t* cr) {
            Cairo().cairo_set_source_surface(cr, surface, x, y);
            Cairo().cairo_paint(cr);
        });
    }

    std::vector<TOp> Ops;

private:
    static void SetColor(cairo_t* cr, TColor c)
    {
        Cairo().cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
    }
    std::function<cairo_surface_t*(const TBitmap&)> FSurfaceOf;
    TColor FPen = clBlack, FBrush = clWhite;
    TPoint FAt;
};

// A 32-bit ARGB copy of a picture; its transparent colour, if any, becomes fully transparent.
cairo_surface_t* ToSurface(const TBitmap& source)
{
    cairo_surface_t* s =
        Cairo().cairo_image_surface_create(CAIRO_FORMAT_ARGB32, source.GetWidth(), source.GetHeight());
    Cairo().cairo_surface_flush(s);
    unsigned char* data = Cairo().cairo_image_surface_get_data(s);
    const int stride = Cairo().cairo_image_surface_get_stride(s);
    for (std::int32_t y = 0; y < source.GetHeight(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (std::int32_t x = 0; x < source.GetWidth(); ++x) {
            const TColor c = source.GetPixel(x, y);
            row[x] = source.GetTransparent() && c == source.GetTransparentColor() ? 0u : (0xFF000000u | c);
        }
    }
    Cairo().cairo_surface_mark_dirty(s);
    return s;
}

void BM_CairoReferenceFrame(benchmark::State& state)
{
    if (!CairoAvailable()) {
        state.SkipWithError("libcairo.so.2 not found");
        return;
    }
    const auto width = static_cast<std::int32_t>(state.range(0));
    const auto height = static_cast<std::int32_t>(state.range(1));
    auto painter = MakePainter(60.0f);
    std::map<const TBitmap*, cairo_surface_t*> surfaces;
    const auto surfaceOf = [&](const TBitmap& b) {
        auto& s = surfaces[&b];
        if (!s)
            s = ToSurface(b);
        return s;
    };
    TBitmap scratch;
    scratch.SetPixelFormat(TPixelFormat::pf4bit);
    scratch.SetSize(width, height);
    TCairoRecorder recorder(scratch, surfaceOf);
    const std::int32_t n = PositionCountFor(width);
    PaintFrame(recorder, width, height, painter->GetScale(), painter->GetBase(),
               TFrameInputs{n, n / 2 + n / 10, painter->GetWeightPos(), painter->GetScaleOffset()});

    cairo_surface_t* target = Cairo().cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = Cairo().cairo_create(target);
    Cairo().cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    Cairo().cairo_set_line_width(cr, 1.0);
    for (auto _ : state) {
        for (const auto& op : recorder.Ops)
            op(cr);
        Cairo().cairo_surface_flush(target);
        benchmark::DoNotOptimize(Cairo().cairo_image_surface_get_data(target));
    }
    Cairo().cairo_destroy(cr);
    Cairo().cairo_surface_destroy(target);
    for (auto& [bitmap, surface] : surfaces)
        Cairo().cairo_surface_destroy(surface);
}
BENCHMARK(BM_CairoReferenceFrame)->Args({126, 411})->Args({1110, 560})->Unit(benchmark::kMicrosecond);

#endif

}  // namespace

int main(int argc, char** argv)
{
    // The painter owns a timer and reads the button face, so an application on the headless
    // backend runs for the whole program. Its clock stands still, so a pre-rendering pass is
    // never cut short by its time budget.
    tk::UseResources(ProgramResources());
    headless::Reset();
    tk::TApplication application;
    application.Initialize();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
