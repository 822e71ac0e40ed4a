/*
 * Checks how a scene's container creates, shares, initialises and destroys services, and how it
 * fills in the dependencies of plain objects and components. A class lists its constructor
 * parameters in a Dependencies tuple, and the container resolves them when it builds the object.
 * Step services write their creation, initialisation and destruction to a shared journal, which
 * makes the order visible. Components instead receive services through Construct, which has to
 * happen before Awake.
 */
#include "engine/di/Container.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

namespace {

using Journal = std::vector<std::string>;

class IGreeter {
  public:
    virtual ~IGreeter() = default;
    virtual std::string Greet() const = 0;
};
class ICounter {
  public:
    virtual ~ICounter() = default;
    virtual int Next() = 0;
};

// Scene-owned object bound as an instance.
struct Settings {
    std::string Name = "settings";
};

// With two polymorphic bases, the IGreeter and ICounter parts lie at different addresses. Tests
// therefore cast the object to an interface before comparing pointers.
class GreeterCounter : public IGreeter, public ICounter {
  public:
    using Dependencies = std::tuple<Settings&>;
    explicit GreeterCounter(Settings& settings) : _settings(settings) {}
    std::string Greet() const override { return "hello " + _settings.Name; }
    int Next() override { return ++_count; }

  private:
    Settings& _settings;
    int _count = 0;
};

// Initialisable services that note their initialisation.
template <int N>
class Step : public engine::IInitializable {
  public:
    using Dependencies = std::tuple<Journal&>;
    // Creation is noted separately from Initialize because the container builds all bound services
    // first and initialises them afterwards.
    explicit Step(Journal& journal) : _journal(journal) { _journal.push_back("make" + std::to_string(N)); }
    ~Step() override { _journal.push_back("drop" + std::to_string(N)); }
    void Initialize() override { _journal.push_back("init" + std::to_string(N)); }

  private:
    Journal& _journal;
};

// Member order matters: the journal and settings are declared before the scene and so outlive it.
// Services are destroyed with the scene and still write "drop" entries at that point.
class ContainerTest : public ::testing::Test {
  protected:
    Journal _journal;
    Settings _settings;
    engine::Scene _scene{"Test"};
    engine::Container& _container = engine::Container::CreateFor(_scene);

    void SetUp() override {
        // Binds the fixture's own objects by reference, so what services write to the journal is
        // visible to the test.
        _container.BindInstance(_journal);
        _container.BindInstance(_settings);
    }
};

TEST_F(ContainerTest, InitialisesRankedTypesFirstAscendingThenTheRestInBindingOrder) {
    // Ranks are given in mixed order, and Step<3> and Step<4> get none. Expected is -10, -8, 3 for
    // steps 1, 2 and 5, then 3 and 4 as bound. Even a positive rank comes before no rank.
    _container.BindExecutionOrder<Step<2>>(-8);
    _container.BindExecutionOrder<Step<1>>(-10);
    _container.BindExecutionOrder<Step<5>>(3);
    _container.BindSingle<Step<3>>();
    _container.BindSingle<Step<2>>();
    _container.BindSingle<Step<4>>();
    _container.BindSingle<Step<5>>();
    _container.BindSingle<Step<1>>();
    _container.Initialize();
    // Cuts off the creation entries. If another step were initialised before Step<1>, it would be
    // cut off too and the shorter list would fail the comparison.
    const Journal inits(std::find(_journal.begin(), _journal.end(), "init1"), _journal.end());
    EXPECT_EQ(inits, (Journal{"init1", "init2", "init5", "init3", "init4"}));
    // Created in binding order, before any initialisation.
    EXPECT_EQ(Journal(_journal.begin(), _journal.begin() + 5),
              (Journal{"make3", "make2", "make4", "make5", "make1"}));
}

TEST_F(ContainerTest, ServicesAreDestroyedInReverseOrderOfCreation) {
    {
        engine::Scene scene("Other");
        engine::Container& container = engine::Container::CreateFor(scene);
        container.BindInstance(_journal);
        container.BindSingle<Step<1>>();
        container.BindSingle<Step<2>>();
        // Makes creation order 2, 1 while binding order is 1, 2. The expected "drop1", "drop2"
        // thus reverses creation; reversing the binding order would give "drop2" first.
        container.Resolve<Step<2>>();  // made first, on demand
        container.Initialize();
        _journal.clear();
    }
    EXPECT_EQ(_journal, (Journal{"drop1", "drop2"}));
}

TEST_F(ContainerTest, SingleServiceIsOneInstanceUnderEveryInterface) {
    _container.BindSingle<GreeterCounter, IGreeter, ICounter>();
    GreeterCounter& self = _container.Resolve<GreeterCounter>();
    IGreeter& greeter = _container.Resolve<IGreeter>();
    ICounter& counter = _container.Resolve<ICounter>();
    EXPECT_EQ(&greeter, static_cast<IGreeter*>(&self));
    EXPECT_EQ(&counter, static_cast<ICounter*>(&self));
    EXPECT_EQ(greeter.Greet(), "hello settings");
    // Raises the count to 1 through the interface; the next call on the class itself returns 2
    // only if both share one object.
    counter.Next();
    EXPECT_EQ(self.Next(), 2);
}

TEST_F(ContainerTest, InstanceBindingUnderAnInterfaceResolvesToTheSameObject) {
    // An object on the stack: a bound instance is lent to the container, which must not delete it.
    GreeterCounter local(_settings);
    _container.BindInstance<GreeterCounter, IGreeter>(local);
    EXPECT_EQ(&_container.Resolve<IGreeter>(), static_cast<IGreeter*>(&local));
    // GreeterCounter does implement ICounter, but the binding names only IGreeter. Interfaces not
    // listed stay unbound, and TryResolve answers with null where Resolve would end the program.
    EXPECT_EQ(_container.TryResolve<ICounter>(), nullptr);
    EXPECT_EQ(&_container.Resolve<engine::Container>(), &_container);
}

// A plain object that needs a service through its constructor and an optional one through Construct.
class Worker {
  public:
    using Dependencies = std::tuple<IGreeter&, Settings&>;
    Worker(IGreeter& greeter, Settings& settings) : Greeting(greeter.Greet()), SettingsSeen(&settings) {}
    // A pointer parameter marks an optional dependency and receives null if nothing is bound; a
    // reference parameter is required.
    void Construct(ICounter* counter, Journal& journal) {
        HasCounter = counter != nullptr;
        journal.push_back("worker constructed");
    }

    std::string Greeting;
    Settings* SettingsSeen = nullptr;
    // Starts as true, so finding false later proves that Construct ran and received null.
    bool HasCounter = true;
};

TEST_F(ContainerTest, InstantiateFillsInConstructorAndConstructDependencies) {
    _container.BindSingle<GreeterCounter, IGreeter>();
    // Worker itself is never bound. Each call builds a new one and hands ownership to the caller.
    std::unique_ptr<Worker> worker = _container.Instantiate<Worker>();
    EXPECT_EQ(worker->Greeting, "hello settings");
    EXPECT_EQ(worker->SettingsSeen, &_settings);
    EXPECT_FALSE(worker->HasCounter);  // optional and unbound
    EXPECT_EQ(_journal, (Journal{"worker constructed"}));
    EXPECT_NE(_container.Instantiate<Worker>().get(), worker.get());  // not a single
}

class Injected : public engine::Component {
  public:
    Injected(Journal& journal, std::string name) : _journal(journal), _name(std::move(name)) {}
    // The container calls this without knowing the concrete class. Call then resolves the
    // parameters of Construct from its signature.
    void InjectDependencies(engine::Container& container) override {
        container.Call(this, &Injected::Construct);
    }
    void Construct(IGreeter& greeter) {
        _greeter = &greeter;
        _journal.push_back(_name + ".Construct");
    }
    // Records whether the greeter was already set, so a wrong order shows up as "empty" in the
    // journal.
    void Awake() override { _journal.push_back(_name + ".Awake(" + (_greeter ? "injected" : "empty") + ")"); }

  private:
    Journal& _journal;
    std::string _name;
    IGreeter* _greeter = nullptr;
};

TEST_F(ContainerTest, TemplateCopyIsInjectedBeforeAnyOfItsComponentsWakes) {
    _container.BindSingle<GreeterCounter, IGreeter>();
    // In an awakened scene a newly added component would normally wake at once.
    // InstantiateTemplate must hold that back until the whole copy is injected.
    _scene.Awaken();
    const engine::Template tmpl{
        "Window", [this](engine::GameObject& root) {
            root.AddComponent<Injected>(_journal, "root");
            _scene.CreateObject("Button", &root).AddComponent<Injected>(_journal, "child");
        }};
    engine::GameObject& copy = _container.InstantiateTemplate(tmpl);
    // Both Construct entries come before the first Awake, so a component may use an injected
    // sibling or child from its own Awake.
    EXPECT_EQ(_journal, (Journal{"root.Construct", "child.Construct", "root.Awake(injected)",
                                 "child.Awake(injected)"}));
    EXPECT_TRUE(copy.IsActiveInHierarchy());
}

TEST_F(ContainerTest, SceneObjectsAreInjectedBeforeTheSceneAwakens) {
    _container.BindSingle<GreeterCounter, IGreeter>();
    engine::GameObject& a = _scene.CreateObject("A");
    a.AddComponent<Injected>(_journal, "a");
    engine::GameObject& hidden = _scene.CreateObject("Hidden", &a);
    // An inactive object is still injected but gets no Awake, so "hidden" appears once in the
    // journal. It already has its services if it is activated later.
    hidden.SetActive(false);
    hidden.AddComponent<Injected>(_journal, "hidden");
    _container.InjectScene();
    _scene.Awaken();
    EXPECT_EQ(_journal, (Journal{"a.Construct", "hidden.Construct", "a.Awake(injected)"}));
}

using ContainerDeathTest = ContainerTest;

// A missing required binding ends the process, so the check runs in a child process. EXPECT_DEATH
// matches the pattern against standard error, which is why log output is switched on there first.
TEST_F(ContainerDeathTest, MissingBindingNamesTheType) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    engine::Log::SetStderrEnabled(true);
    EXPECT_DEATH(_container.Resolve<IGreeter>(), "nothing is bound for .*IGreeter");
}

// Declared ahead because each struct names the other in its Dependencies; references to an
// incomplete type are enough for that.
struct CycleA;
struct CycleB {
    using Dependencies = std::tuple<CycleA&>;
    explicit CycleB(CycleA&) {}
};
struct CycleA {
    using Dependencies = std::tuple<CycleB&>;
    explicit CycleA(CycleB&) {}
};

TEST_F(ContainerDeathTest, DependencyCycleIsReported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    engine::Log::SetStderrEnabled(true);
    // Binding both is accepted without complaint. The cycle appears on Resolve: CycleA needs
    // CycleB, which asks for CycleA while it is still being created.
    _container.BindSingle<CycleA>();
    _container.BindSingle<CycleB>();
    EXPECT_DEATH(_container.Resolve<CycleA>(), "dependency cycle while creating .*CycleA");
}

}  // namespace
