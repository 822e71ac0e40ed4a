#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class AudioClip;

// Renders a clip's tones into signed 16-bit mono samples. Deterministic: the same clip and rate always give
// the same samples (noise comes from a fixed-seed generator).
namespace ClipSynthesizer {

std::vector<int16_t> Render(const AudioClip& clip, int sampleRate);

}  // namespace ClipSynthesizer

}  // namespace engine
