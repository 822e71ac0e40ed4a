/*
 * Turns each readable track listed in the index into a small top-down outline in a unit square,
 * with its road width and theme, stored under the track's icon name. Loading reads, parses and
 * lays out one track at a time and skips those that fail; lookups then only search the stored
 * results.
 */
#include "app/desktop/TrackThumbnails.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "common/VehicleType.h"
#include "engine/storage/Resources.h"
#include "world/track/TrackDescriptionReader.h"
#include "world/track/TrackLayout.h"
#include "world/track/TrackLoader.h"

namespace app {
namespace {

// Room left round the outline inside the square.
constexpr float MARGIN = 0.1f;

}  // namespace

// Clearing first means a missing or malformed index leaves no thumbnails, and pointers handed out
// earlier by Find() no longer hold.
void TrackThumbnails::Load() {
    _thumbnails.clear();
    const std::optional<std::string> index = engine::Resources::ReadText(zrv::TrackLoader::INDEX_RESOURCE);
    if (!index) {
        return;
    }
    // With exceptions turned off, bad JSON gives a discarded value, which fails the is_object()
    // test below.
    const nlohmann::json root = nlohmann::json::parse(*index, nullptr, false);
    if (!root.is_object() || !root.contains("tracks") || !root["tracks"].is_array()) {
        return;
    }
    // The game reports bad track files; a picture is simply left out.
    for (const nlohmann::json& entry : root["tracks"]) {
        if (!entry.is_string()) {
            continue;
        }
        const std::optional<std::string> text = engine::Resources::ReadText(
            std::string(zrv::TrackLoader::TRACKS_FOLDER) + entry.get<std::string>());
        if (!text) {
            continue;
        }
        const engine::Result<zrv::TrackDescription> read = zrv::TrackDescriptionReader::Read(*text);
        if (!read) {
            continue;
        }
        const zrv::TrackDescription* description = &read.Value();
        const engine::Result<zrv::TrackLayout> built = zrv::TrackLayout::Build(*description);
        if (!built) {
            continue;
        }
        const zrv::TrackLayout* layout = &built.Value();
        if (layout->CentreLine.empty()) {
            continue;
        }
        const float width = layout->BoundsMax.x - layout->BoundsMin.x;
        const float depth = layout->BoundsMax.z - layout->BoundsMin.z;
        const float side = std::max(width, depth);
        // Guards the division below against an outline without extent.
        if (side <= 0.0f) {
            continue;
        }
        // One scale for both axes keeps the proportions. Bounds of 200 by 100 give 0.8 / 200 =
        // 0.004, so x runs from 0.1 to 0.9 and y from 0.3 to 0.7.
        const float scale = (1.0f - 2.0f * MARGIN) / side;
        Thumbnail thumbnail;
        thumbnail.RoadWidth = description->Width * scale;
        thumbnail.Theme = &TrackTheme::For(description->Name, zrv::ToString(description->VehicleType));
        for (const zrv::TrackLayout::Sample& sample : layout->CentreLine) {
            // Seen from above with +z up the picture; the shape sits in the middle of the square.
            thumbnail.Points.push_back(0.5f +
                                       (sample.Position.x - layout->BoundsMin.x - width * 0.5f) * scale);
            thumbnail.Points.push_back(0.5f -
                                       (sample.Position.z - layout->BoundsMin.z - depth * 0.5f) * scale);
        }
        // A later track with the same icon replaces the earlier one.
        _thumbnails[description->Icon] = std::move(thumbnail);
    }
}

const TrackThumbnails::Thumbnail* TrackThumbnails::Find(std::string_view icon) const {
    const auto it = _thumbnails.find(icon);
    return it != _thumbnails.end() ? &it->second : nullptr;
}

}  // namespace app
