/*
 * Reads the back buffer into a top-down RGB frame and measures rectangles of it for image checks.
 * Read fills the pixels; the measuring methods fetch them through At, so a rectangle that runs
 * past the edge counts edge pixels again instead of reading outside the buffer. Rectangles include
 * x0 and y0 but leave out x1 and y1.
 */
#include "desktop/Frame.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace desktop_test {

// Needs a frame of at least one pixel each way: with a Width of 0 the upper bound would be -1,
// below the lower one, which std::clamp does not allow.
std::array<int, 3> Frame::At(int x, int y) const {
    x = std::clamp(x, 0, Width - 1);
    y = std::clamp(y, 0, Height - 1);
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)) * 3;
    return {Rgb[i], Rgb[i + 1], Rgb[i + 2]};
}

float Frame::Brightness(int x0, int y0, int x1, int y1) const {
    double sum = 0.0;
    int count = 0;
    for (int y = y0; y < y1; y += 2) {
        for (int x = x0; x < x1; x += 2) {
            const std::array<int, 3> c = At(x, y);
            sum += (c[0] + c[1] + c[2]) / 3.0;
            ++count;
        }
    }
    // An empty rectangle has no samples and gives 0 instead of dividing by zero.
    return count > 0 ? static_cast<float>(sum / count) : 0.0f;
}

int Frame::DistinctColours(int x0, int y0, int x1, int y1) const {
    std::set<int> seen;
    for (int y = y0; y < y1; y += 5) {
        for (int x = x0; x < x1; x += 5) {
            const std::array<int, 3> c = At(x, y);
            seen.insert((c[0] << 16) | (c[1] << 8) | c[2]);
        }
    }
    return static_cast<int>(seen.size());
}

std::array<float, 64> Frame::Histogram(int x0, int y0, int x1, int y1) const {
    std::array<float, 64> bins{};
    int count = 0;
    for (int y = y0; y < y1; y += 3) {
        for (int x = x0; x < x1; x += 3) {
            const std::array<int, 3> c = At(x, y);
            // Each channel falls to a level from 0 to 3 and the three levels form a base-4 number:
            // (200, 100, 30) gives 3, 1, 0 and so bin 48 + 4 + 0 = 52.
            ++bins[static_cast<size_t>((c[0] / 64) * 16 + (c[1] / 64) * 4 + c[2] / 64)];
            ++count;
        }
    }
    for (float& bin : bins) {
        bin /= static_cast<float>(std::max(1, count));
    }
    return bins;
}

int Frame::DifferentPixels(const Frame& other, int x0, int y0, int x1, int y1, int threshold) const {
    int different = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::array<int, 3> a = At(x, y);
            const std::array<int, 3> b = other.At(x, y);
            for (int c = 0; c < 3; ++c) {
                if (std::abs(a[c] - b[c]) > threshold) {
                    ++different;
                    // Stops at the first differing channel, so a pixel counts once.
                    break;
                }
            }
        }
    }
    return different;
}

Frame Frame::Read(int width, int height) {
    Frame frame;
    frame.Width = width;
    frame.Height = height;
    const size_t stride = static_cast<size_t>(frame.Width) * 3;
    std::vector<uint8_t> flipped(stride * static_cast<size_t>(frame.Height));
    // The default alignment of 4 would pad rows: at a width of 270 a row is 810 bytes but would
    // take 812, overrunning the tightly sized buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, frame.Width, frame.Height, GL_RGB, GL_UNSIGNED_BYTE, flipped.data());
    // OpenGL rows run bottom to top.
    frame.Rgb.resize(flipped.size());
    for (int y = 0; y < frame.Height; ++y) {
        std::copy_n(
            flipped.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<size_t>(frame.Height - 1 - y)),
            stride, frame.Rgb.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<size_t>(y)));
    }
    return frame;
}

}  // namespace desktop_test
