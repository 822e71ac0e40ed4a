#pragma once

// The engine's types by name only, for headers that hold them by reference or pointer. A header that uses
// a type's members includes the type's own header.

namespace engine {

// Core and scenes
class Engine;
class Scene;
class SceneManager;
struct SceneLoadOperation;
class GameObject;
class Component;
class Transform;
class Camera;
struct Template;

// Composition, signals and time
class Container;
class SignalBus;
class Scheduler;

// Maths
struct Vector2;
struct Vector3;
struct Quaternion;

// Physics
class PhysicsWorld;
class Rigidbody;
class Collider;
class BoxCollider;
class MeshCollider;
class WheelCollider;

// Drawing
class MeshFilter;
class MeshRenderer;
class TrailRenderer;

// Widgets
class Canvas;
class CanvasGroup;
class RectTransform;
class Image;
class Text;
class Button;
class Slider;
class ParticleEffect;

// Pools, input, audio and storage
class IObjectPool;
class PointerInput;
class IAudioBackend;
class SettingsStore;

// Device services and ads
class IAnalyticsService;
class IAttributionService;
class IDeviceClock;
class VirtualDeviceClock;
class INotificationService;
class IUrlOpener;
class IRewardedAdService;
struct AdReward;

}  // namespace engine
