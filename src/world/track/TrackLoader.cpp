/*
 * Turns the track index into location templates. Loading reads the index, then the listed files,
 * parses a file's text into a description, computes the layout and meshes from it, and wraps them
 * in a template whose function builds the object tree. The geometry work happens once, when the
 * template is made; a copy only creates objects and components from the same read-only data, held
 * by a shared pointer. Errors travel up as results and are logged in the outermost loop, so one
 * bad file does not stop the rest.
 */
#include "world/track/TrackLoader.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/GameLayers.h"
#include "engine/log/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Resources.h"
#include "world/ActiveCamera.h"
#include "world/Location.h"
#include "world/Node.h"
#include "world/Path.h"
#include "world/track/TrackDescriptionReader.h"
#include "world/track/TrackLayout.h"
#include "world/track/TrackMeshBuilder.h"
#include "world/track/TrackOutline.h"

namespace zrv {
namespace {

// Everything a copy needs, computed once per description.
struct TrackData {
    TrackDescription Description;
    // Has a shared pointer of its own because the TrackOutline of a copy holds it too, so a built
    // track keeps its layout even after the template is gone.
    std::shared_ptr<const TrackLayout> Layout;
    TrackMeshBuilder::Mesh Ground;
    std::vector<TrackMeshBuilder::Mesh> LeftBarrier;
    std::vector<TrackMeshBuilder::Mesh> RightBarrier;
    // One uncut mesh per wall; empty when the layout has no pit lane.
    std::vector<TrackMeshBuilder::Mesh> PitWalls;
};

engine::Quaternion HeadingRotation(float heading) {
    return engine::Quaternion::Euler(0.0f, heading, 0.0f);
}

engine::GameObject& Child(engine::GameObject& parent, const std::string& name) {
    return parent.GetScene().CreateObject(name, &parent);
}

// No transform is set here or on the holder made by AddPieces, so the mesh stays in the same space
// as the layout's nodes.
void AddMesh(engine::GameObject& parent, const std::string& name, const TrackMeshBuilder::Mesh& mesh,
             int layer) {
    engine::GameObject& object = Child(parent, name);
    object.SetLayer(layer);
    object.AddComponent<engine::MeshCollider>(mesh.Vertices, mesh.Triangles);
}

// One child per piece, "<name> 0", "<name> 1"...
void AddPieces(engine::GameObject& root, const std::string& name,
               const std::vector<TrackMeshBuilder::Mesh>& pieces, int layer) {
    engine::GameObject& object = Child(root, name);
    object.SetLayer(layer);
    for (size_t i = 0; i < pieces.size(); ++i) {
        AddMesh(object, name + " " + std::to_string(i), pieces[i], layer);
    }
}

// Creates the lap nodes first and the lead-in nodes after them, all under one object, with
// IsStartingNode telling them apart. A lap of 3 nodes with a lead-in of 2 gives Node 0, Node 1,
// Node 2, Start 0, Start 1.
Path& BuildPath(engine::GameObject& root, const TrackData& data) {
    engine::GameObject& pathObject = Child(root, "Path");
    Path& path = pathObject.AddComponent<Path>();
    const auto& nodes = data.Layout->Nodes;
    for (size_t i = 0; i < nodes.size(); ++i) {
        engine::GameObject& object = Child(pathObject, "Node " + std::to_string(i));
        object.GetTransform().SetLocalPosition(nodes[i].Position);
        object.AddComponent<Node>().AfterNodeMaxSpeed = nodes[i].Speed;
    }
    const auto& lead = data.Layout->StartingPath;
    for (size_t i = 0; i < lead.size(); ++i) {
        engine::GameObject& object = Child(pathObject, "Start " + std::to_string(i));
        object.GetTransform().SetLocalPosition(lead[i].Position);
        Node& node = object.AddComponent<Node>();
        node.AfterNodeMaxSpeed = lead[i].Speed;
        node.IsStartingNode = true;
    }
    if (const auto& pit = data.Layout->Pit) {
        Path::MergeZone zone;
        zone.HoldNode = pit->HoldNode;
        zone.Centre = pit->MergeCentre;
        zone.HalfExtents = pit->MergeHalfExtents;
        zone.Rotation = HeadingRotation(pit->MergeHeading);
        path.SetMergeZone(zone);
    }
    return path;
}

// Runs for each copy of the template, on that copy's root. It must only read `data`, which the
// copies share. The Location ends up with pointers to objects and components created here.
void Build(engine::GameObject& root, const TrackData& data) {
    const TrackDescription& d = data.Description;
    const TrackLayout& layout = *data.Layout;
    root.AddComponent<TrackOutline>(data.Layout, d.BarrierHeight, d.BarrierThickness);
    Location& location = root.AddComponent<Location>();
    location.LocationName = d.Name;
    location.VehicleType = d.VehicleType;
    location.LocationIcon = d.Icon;
    location.Path = &BuildPath(root, data);

    engine::GameObject& spawn = Child(root, "CarSpawnPoint");
    // Taken from the layout and not the description, because with a pit lane the spawn point is
    // the pit lane's.
    spawn.GetTransform().SetLocalPosition(layout.SpawnPoint.Position);
    spawn.GetTransform().SetLocalRotation(HeadingRotation(layout.SpawnPoint.Heading));
    location.CarSpawnPoint = &spawn;

    engine::GameObject& cameras = Child(root, "Cameras");
    for (const TrackDescription::Camera& c : d.Cameras) {
        engine::GameObject* parent = &cameras;
        engine::Vector3 position = c.Position;
        if (c.IsFollow) {
            // The rig glides after a car; the camera keeps its offset and angle from the rig.
            engine::GameObject& rig = Child(cameras, c.Name + "Rig");
            rig.GetTransform().SetLocalPosition(c.LookAt);
            rig.AddComponent<ActiveCamera>();
            parent = &rig;
            // The rig is not rotated, so the two local positions add up to the described one:
            // target (0, 0, 5) and camera (0, 10, -20) give a rig at (0, 0, 5) and a camera at (0,
            // 10, -25) within it.
            position = c.Position - c.LookAt;
        }
        engine::GameObject& object = Child(*parent, c.Name);
        object.GetTransform().SetLocalPosition(position);
        // Uses the described points rather than `position`, which for a follow camera is only an
        // offset from the rig.
        object.GetTransform().SetLocalRotation(engine::Quaternion::LookRotation(c.LookAt - c.Position));
        engine::Camera& camera = object.AddComponent<engine::Camera>();
        camera.SetFieldOfView(c.FieldOfView);
        location.Cameras.push_back(&camera);
    }

    // Across the whole road at node 0; ignored by rays so the wheels and probes never see it.
    engine::GameObject& finish = Child(root, "FinishLine");
    finish.SetLayer(engine::Layers::IGNORE_RAYCAST);
    finish.GetTransform().SetLocalPosition(layout.Nodes.front().Position);
    finish.GetTransform().SetLocalRotation(HeadingRotation(d.LoopStart.Heading));
    // The box is centred half its height up, so its bottom is level with node 0: a height of 4
    // covers 0 to 4 above it.
    auto& trigger = finish.AddComponent<engine::BoxCollider>(
        engine::Vector3{d.Width, d.FinishLineHeight, d.FinishLineDepth},
        engine::Vector3{0.0f, d.FinishLineHeight * 0.5f, 0.0f});
    trigger.SetTrigger(true);
    engine::GameObject& effect = Child(finish, "FinishLineEffect");
    effect.SetLayer(engine::Layers::IGNORE_RAYCAST);
    location.SetFinishLine(&trigger, &effect);

    AddMesh(root, "Ground", data.Ground, GameLayers::TERRAIN);
    AddPieces(root, "LeftBarrier", data.LeftBarrier, engine::Layers::DEFAULT);
    AddPieces(root, "RightBarrier", data.RightBarrier, engine::Layers::DEFAULT);
    // A track without pit walls gets no PitBarrier object at all, so a lookup by that name must
    // allow for its absence.
    if (!data.PitWalls.empty()) {
        AddPieces(root, "PitBarrier", data.PitWalls, engine::Layers::DEFAULT);
    }
}

}  // namespace

// The layout comes first because the meshes are derived from it; a shape it refuses returns here
// with the layout's error, before any mesh is built.
engine::Result<LocationTemplate> TrackLoader::MakeTemplate(const TrackDescription& description) {
    engine::Result<TrackLayout> layout = TrackLayout::Build(description);
    if (!layout) {
        return engine::Fail(layout.Error());
    }
    auto data = std::make_shared<TrackData>();
    data->Description = description;
    // This moves the value out of `layout`, so from here on only `data->Layout` may be read.
    data->Layout = std::make_shared<const TrackLayout>(std::move(layout).Value());
    data->Ground = TrackMeshBuilder::Ground(*data->Layout, description.GroundMargin);
    // Cutting works because Barrier emits its triangles stretch by stretch along the lap: 48 in a
    // row are eight neighbouring stretches, and the overlap of 6 adds one more.
    for (const auto side : {TrackMeshBuilder::Side::Left, TrackMeshBuilder::Side::Right}) {
        (side == TrackMeshBuilder::Side::Left ? data->LeftBarrier : data->RightBarrier) =
            TrackMeshBuilder::Pieces(TrackMeshBuilder::Barrier(*data->Layout, side, description.BarrierHeight,
                                                               description.BarrierThickness),
                                     TrackMeshBuilder::BARRIER_PIECE_TRIANGLES,
                                     TrackMeshBuilder::BARRIER_PIECE_OVERLAP);
    }
    if (data->Layout->Pit) {
        for (const auto& wall : data->Layout->Pit->Walls) {
            data->PitWalls.push_back(TrackMeshBuilder::Wall(*data->Layout, wall, description.BarrierHeight,
                                                            description.BarrierThickness));
        }
    }
    LocationTemplate result;
    result.LocationName = description.Name;
    result.VehicleType = description.VehicleType;
    result.LocationIcon = description.Icon;
    // The lambda owns a share of the data, so the meshes and description live as long as any copy
    // of this function, well after MakeTemplate has returned.
    result.Template = {description.Name, [data](engine::GameObject& root) { Build(root, *data); }};
    return result;
}

engine::Result<LocationTemplate> TrackLoader::FromJson(std::string_view json) {
    const engine::Result<TrackDescription> description = TrackDescriptionReader::Read(json);
    if (!description) {
        return engine::Fail(description.Error());
    }
    return MakeTemplate(description.Value());
}

// A missing or malformed index gives an empty list after one logged error; past that point a
// problem costs only the entry it occurs in.
std::vector<LocationTemplate> TrackLoader::LoadAll() {
    std::vector<LocationTemplate> templates;
    const std::optional<std::string> index = engine::Resources::ReadText(INDEX_RESOURCE);
    if (!index) {
        engine::Log::Error("Track index {} is missing", INDEX_RESOURCE);
        return templates;
    }
    // With exceptions switched off, bad JSON yields a discarded value, which is not an object and
    // so ends in the error branch below.
    const nlohmann::json root = nlohmann::json::parse(*index, nullptr, false);
    const auto files = root.is_object() ? root.find("tracks") : root.end();
    if (files == root.end() || !files->is_array()) {
        engine::Log::Error("Track index {}: expected {{\"tracks\": [file names]}}", INDEX_RESOURCE);
        return templates;
    }
    for (const nlohmann::json& entry : *files) {
        if (!entry.is_string()) {
            engine::Log::Error("Track index {}: {} is not a file name", INDEX_RESOURCE, entry.dump());
            continue;
        }
        const std::string file = entry.get<std::string>();
        // Names only: an index entry never reaches outside the tracks folder.
        if (file.empty() || file.find('/') != std::string::npos || file.find('\\') != std::string::npos ||
            file.starts_with(".")) {
            engine::Log::Error("Track {}: not a file name in {}", file, TRACKS_FOLDER);
            continue;
        }
        const std::optional<std::string> text = engine::Resources::ReadText(TRACKS_FOLDER + file);
        // An unreadable file becomes a failed result too, so one branch logs both cases with their
        // reason.
        engine::Result<LocationTemplate> made = text ? FromJson(*text) : engine::Fail("missing");
        if (!made) {
            engine::Log::Error("Track {}: {}", file, made.Error());
            continue;
        }
        // Compares with the tracks accepted so far, so the first in index order keeps the name. If
        // a.json and b.json are both called Oval, b.json is dropped; had a.json failed to load,
        // b.json would stay.
        bool isRepeated = false;
        for (const LocationTemplate& t : templates) {
            isRepeated = isRepeated || t.LocationName == made.Value().LocationName;
        }
        if (isRepeated) {
            engine::Log::Error("Track {}: the name {} is already taken by another track", file,
                               made.Value().LocationName);
            continue;
        }
        templates.push_back(std::move(made).Value());
    }
    return templates;
}

}  // namespace zrv
