#pragma once
// A canvas that writes down every drawing call the painter makes, as short readable lines, and
// still draws, so that the pen the canvas holds stays what the painter left it. A test compares
// the lines with the vertices the geometry prescribes.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "toolkit/graphics/Bitmap.h"
#include "toolkit/graphics/Canvas.h"

namespace paintertest {

struct TRecordedCall {
    std::string Line;                // for example "line 70 3" or "pen C0C0C0"
    std::vector<tk::TPoint> Points;  // every coordinate the call carries
};

class TRecordingCanvas : public tk::TCanvas {
public:
    explicit TRecordingCanvas(tk::TBitmap& target) : tk::TCanvas(target) {}

    void SetPenColor(tk::TColor c) override
    {
        Add(Hex("pen", c), {});
        tk::TCanvas::SetPenColor(c);
    }
    void SetBrushColor(tk::TColor c) override
    {
        Add(Hex("brush", c), {});
        tk::TCanvas::SetBrushColor(c);
    }
    void FillRect(const tk::TRect& r) override
    {
        Add("fill " + Pt(r.Left, r.Top) + " " + Pt(r.Right, r.Bottom),
            {{r.Left, r.Top}, {r.Right, r.Bottom}});
        tk::TCanvas::FillRect(r);
    }
    void MoveTo(std::int32_t x, std::int32_t y) override
    {
        Add("move " + Pt(x, y), {{x, y}});
        tk::TCanvas::MoveTo(x, y);
    }
    void LineTo(std::int32_t x, std::int32_t y) override
    {
        Add("line " + Pt(x, y), {{x, y}});
        tk::TCanvas::LineTo(x, y);
    }
    void Polygon(std::span<const tk::TPoint> points) override
    {
        std::string line = "polygon";
        for (const tk::TPoint& p : points)
            line += " " + Pt(p.x, p.y);
        Add(line, std::vector<tk::TPoint>(points.begin(), points.end()));
        tk::TCanvas::Polygon(points);
    }
    void Draw(std::int32_t x, std::int32_t y, const tk::TBitmap& source) override
    {
        Add("draw " + std::to_string(source.GetWidth()) + "x" + std::to_string(source.GetHeight()) + " at " +
                Pt(x, y),
            {{x, y}});
        tk::TCanvas::Draw(x, y, source);
    }

    const std::vector<TRecordedCall>& Calls() const { return FCalls; }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (const TRecordedCall& c : FCalls)
            lines.push_back(c.Line);
        return lines;
    }
    // The recorded lines that begin with prefix, in order.
    std::vector<std::string> LinesStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> lines;
        for (const TRecordedCall& c : FCalls)
            if (c.Line.rfind(prefix, 0) == 0)
                lines.push_back(c.Line);
        return lines;
    }

private:
    static std::string Pt(std::int32_t x, std::int32_t y)
    {
        return std::to_string(x) + "," + std::to_string(y);
    }
    static std::string Hex(const char* what, tk::TColor c)
    {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%s %06X", what, static_cast<unsigned>(c));
        return buffer;
    }
    void Add(std::string line, std::vector<tk::TPoint> points)
    {
        FCalls.push_back({std::move(line), std::move(points)});
    }

    std::vector<TRecordedCall> FCalls;
};

}  // namespace paintertest
