/*
 * Reads the back buffer as tightly packed RGB and writes it out as a PNG, so it has to run after
 * drawing and before the buffers are swapped.
 */
#include "app/desktop/Screenshot.h"

#include <stb/stb_image_write.h>

#include <vector>

#include "app/desktop/GlApi.h"

namespace app {

engine::Result<void> SaveScreenshot(const std::string& path, int widthPixels, int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0) {
        return engine::Fail("the window has no size");
    }
    const size_t stride = static_cast<size_t>(widthPixels) * 3;
    std::vector<unsigned char> pixels(stride * static_cast<size_t>(heightPixels));
    // The default alignment of 4 would pad a 15-byte row to 16 and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, widthPixels, heightPixels, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL rows run bottom to top; PNG rows top to bottom.
    stbi_flip_vertically_on_write(1);
    if (stbi_write_png(path.c_str(), widthPixels, heightPixels, 3, pixels.data(), static_cast<int>(stride)) ==
        0) {
        return engine::Fail("cannot write " + path);
    }
    return {};
}

}  // namespace app
