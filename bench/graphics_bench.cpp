// Costs of the toolkit's drawing: showing a large 4-bit frame on the 32-bit client surface (the
// form does this every 40 ms while the pendulum swings), and painting one frame of the design
// size with the painter's sequence of calls. The per-pixel baselines show what the copy fast
// paths save.

#include <benchmark/benchmark.h>

#include "toolkit/graphics/Bitmap.h"
#include "toolkit/graphics/Canvas.h"

namespace {

using namespace tk;

TBitmap MakeBitmap(TPixelFormat format, std::int32_t width, std::int32_t height)
{
    TBitmap bitmap;
    bitmap.SetPixelFormat(format);
    bitmap.SetSize(width, height);
    return bitmap;
}

// A 4-bit picture with the mix of a frame: black ground, a grey band, white and silver marks.
TBitmap LargeFrame()
{
    TBitmap frame = MakeBitmap(TPixelFormat::pf4bit, 1110, 560);
    TCanvas& canvas = *frame.GetCanvas();
    canvas.SetBrushColor(clBlack);
    canvas.FillRect(TRect{0, 0, 1110, 560});
    canvas.SetBrushColor(clGray);
    const TPoint rod[] = {{500, 3}, {513, 3}, {561, 560}, {548, 560}};
    canvas.Polygon(rod);
    canvas.SetPenColor(clWhite);
    for (std::int32_t y = 7; y < 560; y += 10) {
        canvas.MoveTo(520, y);
        canvas.LineTo(527, y);
    }
    canvas.SetBrushColor(clSilver);
    canvas.FillRect(TRect{0, 514, 1110, 560});
    return frame;
}

void BM_Draw4BitFrameOnto32Bit(benchmark::State& state)
{
    const TBitmap frame = LargeFrame();
    TBitmap surface = MakeBitmap(TPixelFormat::pf32bit, 1110, 560);
    for (auto _ : state) {
        surface.GetCanvas()->Draw(0, 0, frame);
        benchmark::DoNotOptimize(surface.ScanLine(0));
    }
    state.SetItemsProcessed(state.iterations() * 1110 * 560);
}
BENCHMARK(BM_Draw4BitFrameOnto32Bit)->Unit(benchmark::kMicrosecond);

void BM_Draw4BitFrameOnto32BitTransparent(benchmark::State& state)
{
    TBitmap frame = LargeFrame();
    frame.SetTransparentColor(clBlack);
    frame.SetTransparent(true);
    TBitmap surface = MakeBitmap(TPixelFormat::pf32bit, 1110, 560);
    for (auto _ : state) {
        surface.GetCanvas()->Draw(0, 0, frame);
        benchmark::DoNotOptimize(surface.ScanLine(0));
    }
    state.SetItemsProcessed(state.iterations() * 1110 * 560);
}
BENCHMARK(BM_Draw4BitFrameOnto32BitTransparent)->Unit(benchmark::kMicrosecond);

// The same copy through the per-pixel interface, as a baseline for the fast path.
void BM_PerPixelCopy4BitOnto32Bit(benchmark::State& state)
{
    const TBitmap frame = LargeFrame();
    TBitmap surface = MakeBitmap(TPixelFormat::pf32bit, 1110, 560);
    for (auto _ : state) {
        for (std::int32_t y = 0; y < 560; ++y)
            for (std::int32_t x = 0; x < 1110; ++x)
                surface.SetPixel(x, y, frame.GetPixel(x, y));
        benchmark::DoNotOptimize(surface.ScanLine(0));
    }
    state.SetItemsProcessed(state.iterations() * 1110 * 560);
}
BENCHMARK(BM_PerPixelCopy4BitOnto32Bit)->Unit(benchmark::kMicrosecond);

// 4-bit onto 4-bit with the same palette, at an even x (whole bytes) and at an odd one.
void BM_Draw4BitOnto4Bit(benchmark::State& state)
{
    const TBitmap frame = LargeFrame();
    TBitmap target = MakeBitmap(TPixelFormat::pf4bit, 1110, 560);
    const std::int32_t x = std::int32_t(state.range(0));
    for (auto _ : state) {
        target.GetCanvas()->Draw(x, 0, frame);
        benchmark::DoNotOptimize(target.ScanLine(0));
    }
    state.SetItemsProcessed(state.iterations() * 1110 * 560);
}
BENCHMARK(BM_Draw4BitOnto4Bit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One frame at the design size, 126 x 411: the painter's background fill, the rod and weight
// polygons and their sixteen bevel lines, at the coordinates of the reference frame.
void BM_PaintDesignFrame(benchmark::State& state)
{
    TBitmap frame = MakeBitmap(TPixelFormat::pf4bit, 126, 411);
    TCanvas& canvas = *frame.GetCanvas();
    const TPoint rod[] = {{69, 3}, {81, 3}, {69, 411}, {56, 410}};
    const TPoint weight[] = {{65, 59}, {82, 60}, {94, 84}, {52, 83}};
    struct TStroke {
        TColor Pen;
        TPoint To;
    };
    const TPoint rodInnerStart{57, 410};
    const TStroke rodInner[] = {
        {clSilver, {70, 3}}, {clSilver, {80, 3}}, {0x404040, {68, 411}}, {0x404040, {57, 410}}};
    const TPoint rodOuterStart{56, 410};
    const TStroke rodOuter[] = {
        {clWhite, {69, 2}}, {clWhite, {81, 2}}, {clBlack, {69, 411}}, {clBlack, {56, 410}}};
    const TPoint weightInnerStart{83, 59};
    const TStroke weightInner[] = {
        {clSilver, {64, 58}}, {clSilver, {51, 84}}, {0x404040, {95, 85}}, {0x404040, {83, 59}}};
    const TPoint weightOuterStart{84, 58};
    const TStroke weightOuter[] = {
        {clWhite, {63, 57}}, {clWhite, {49, 85}}, {clBlack, {95, 86}}, {clBlack, {84, 58}}};
    auto stroke = [&](TPoint start, const TStroke(&strokes)[4]) {
        canvas.MoveTo(start.x, start.y);
        for (const TStroke& s : strokes) {
            canvas.SetPenColor(s.Pen);
            canvas.LineTo(s.To.x, s.To.y);
        }
    };
    for (auto _ : state) {
        canvas.SetBrushColor(clBlack);
        canvas.FillRect(TRect{0, 0, 126, 411});
        canvas.SetBrushColor(clGray);
        canvas.SetPenColor(clBlack);
        canvas.Polygon(rod);
        stroke(rodInnerStart, rodInner);
        stroke(rodOuterStart, rodOuter);
        canvas.SetPenColor(clGray);
        canvas.Polygon(weight);
        stroke(weightInnerStart, weightInner);
        stroke(weightOuterStart, weightOuter);
        benchmark::DoNotOptimize(frame.ScanLine(0));
    }
}
BENCHMARK(BM_PaintDesignFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
