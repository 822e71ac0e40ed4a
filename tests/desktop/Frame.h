#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace desktop_test {

// The colours of one frame read back from the window (x right, y down from the top-left corner).
struct Frame {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgb;

    std::array<int, 3> At(int x, int y) const;
    // Mean brightness (0 to 255) of a rectangle.
    float Brightness(int x0, int y0, int x1, int y1) const;
    // Distinct colours of a coarse sample of a rectangle.
    int DistinctColours(int x0, int y0, int x1, int y1) const;
    // A coarse colour histogram (4 levels a channel) of a rectangle, as shares that add up to 1.
    std::array<float, 64> Histogram(int x0, int y0, int x1, int y1) const;
    // Pixels of a rectangle that differ from `other` by more than `threshold` in some channel.
    int DifferentPixels(const Frame& other, int x0, int y0, int x1, int y1, int threshold) const;

    // The back buffer of the current context, `width` x `height` pixels.
    static Frame Read(int width, int height);
};

}  // namespace desktop_test
