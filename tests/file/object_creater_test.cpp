/*
 * Tests CObjectCreater, a registry that creates objects by name through factories it owns. The
 * first tests cover registration, the singleton and plug-in modules on the headless backend. Each
 * plug-in's exported initialiser registers factories, and loads and frees are counted per full
 * path. Later tests load real shared libraries from the test plugin directory and use dlopen with
 * RTLD_NOLOAD to see whether each is still mapped. Log output is captured to check the messages
 * for failed loads and unmatched releases.
 */
#include "file/object_creater.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <memory>

#include "file_test_support.h"
#include "foundation/debug_log.h"
#include "foundation/sjis_messages.h"
#include "platform/file/file_path_mapping.h"
#include "platform/module/headless/module_fake_library.h"
#include "plugins/sample_interface.h"

using namespace tobikumoGameSDK3rd;

namespace {

class RecordingDevice : public CDebugOutputBase {
public:
    // Each Print is formatted into a 1024-byte buffer, which vsnprintf cuts short if needed, and
    // kept as one line.
    void Print(const char* format, ...) override {
        char line[1024];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        lines.push_back(line);
    }
    std::vector<std::string> lines;
};

// Routes the debug log to a recorder for one test.
class LogCapture {
public:
    // The counted pointer owns the recorder after attach. device_ is a plain pointer kept only to
    // read the lines, and it is valid while the log holds this device.
    LogCapture() {
        device_ = new RecordingDevice;
        KTL::counted_ptr<CDebugOutputBase> held;
        held.attach(device_);
        GetDebugLog().SetDevice(held);
    }
    // Installs a null output so later tests do not write into this capture's recorder.
    ~LogCapture() {
        KTL::counted_ptr<CDebugOutputBase> null;
        null.attach(new CNullDebugOutput);
        GetDebugLog().SetDevice(null);
    }
    const std::vector<std::string>& Lines() const { return device_->lines; }

private:
    RecordingDevice* device_;
};

// Returns -1 when Create gives null. The void* is cast back to ISampleObject*, the same type the
// factories cast from, so the pointer is the right one to call and delete.
int AnswerOf(CObjectCreater& registry, const char* name) {
    auto* object = static_cast<ISampleObject*>(registry.Create(name));
    if (object == nullptr) return -1;
    int answer = object->Answer();
    delete object;
    return answer;
}

// Each destruction increments *deleted when a counter is given, which lets a test see that the
// registry deletes the factories it holds.
class CountingFactory : public CObjectFactoryBase {
public:
    explicit CountingFactory(int answer, int* deleted = nullptr) : answer_(answer), deleted_(deleted) {}
    ~CountingFactory() override {
        if (deleted_) ++*deleted_;
    }
    void* Create() override {
        struct Object : ISampleObject {
            int value = 0;
            int Answer() override { return value; }
        };
        auto* object = new Object;
        object->value = answer_;
        // Casting to ISampleObject* before the conversion to void* is what lets AnswerOf's
        // static_cast recover a valid pointer.
        return static_cast<ISampleObject*>(object);
    }

private:
    int answer_;
    int* deleted_;
};

using ObjectRegistry = HeadlessFileTest;

}  // namespace

// Registering "Stream" a second time keeps the first factory, but the registry still takes
// ownership of both, so deleted reaches 2. A null factory and a null name both make Create return
// null.
TEST_F(ObjectRegistry, ClassesRegisteredByTheHost) {
    CObjectCreater registry;
    EXPECT_EQ(registry.Create("Stream"), nullptr) << "nothing registered";
    int deleted = 0;
    registry.RegisterFactory("Stream", new CountingFactory(1, &deleted));
    registry.RegisterFactory(std::string("Stream"), new CountingFactory(2, &deleted));
    registry.RegisterFactory("Null", nullptr);
    EXPECT_EQ(AnswerOf(registry, "Stream"), 1) << "the first registration wins";
    EXPECT_EQ(AnswerOf(registry, "stream"), -1) << "names are case-sensitive";
    EXPECT_EQ(registry.Create("Null"), nullptr);
    EXPECT_EQ(registry.Create(static_cast<const char*>(nullptr)), nullptr);

    void* memory = registry.Allocate(32);
    ASSERT_NE(memory, nullptr);
    registry.Free(memory);

    // The destructor is called directly so the count can be checked inside the test. Placement new
    // rebuilds the object so that the automatic destructor at scope end runs on a live registry.
    registry.~CObjectCreater();
    EXPECT_EQ(deleted, 2) << "the registry owns its factories";
    new (&registry) CObjectCreater;
}

// GetInstance creates the instance only on the first call; DestroyAtExit sets Instance back to
// null.
TEST_F(ObjectRegistry, TheSingletonIsMadeOnce) {
    CObjectCreater::GetInstance();
    CObjectCreater* first = CObjectCreater::Instance.load();
    ASSERT_NE(first, nullptr);
    CObjectCreater::GetInstance();
    EXPECT_EQ(CObjectCreater::Instance.load(), first);
    CObjectCreater::DestroyAtExit();
    EXPECT_EQ(CObjectCreater::Instance.load(), nullptr);
}

namespace {
// Stands in for a module's TobiDllInitializer export: it registers a factory whose objects answer
// 5.
extern "C" void FakeInitializer(CObjectCreater* creater) {
    creater->RegisterFactory("FakeObject", new CountingFactory(5));
}
}  // namespace

// "fake.dll" and ".\fake.dll" resolve to the same full path, so the module is loaded once but
// needs two releases before its class disappears and the single free happens. bare.dll has no
// initialiser, so each load is followed by a free. Only releasing an unregistered plug-in and
// failing a load write to the log.
TEST_F(ObjectRegistry, FakeModulesLoadAndFreeInBalance) {
    using platform::headless::GetFakeModuleCounts;
    platform::headless::ResetFakeModules();
    platform::headless::RegisterFakeModule(
        "/game/fake.dll", {{"TobiDllInitializer", reinterpret_cast<platform::FARPROC>(&FakeInitializer)}});
    platform::headless::RegisterFakeModule("/game/bare.dll", {});
    LogCapture log;
    CObjectCreater registry;

    registry.LoadPlugIn("fake.dll");
    registry.LoadPlugIn(".\\fake.dll");
    EXPECT_EQ(AnswerOf(registry, "FakeObject"), 5);
    EXPECT_EQ(GetFakeModuleCounts("/game/fake.dll").loads, 1) << "counted by full path, loaded once";
    registry.ReleasePlugIn("fake.dll");
    EXPECT_EQ(AnswerOf(registry, "FakeObject"), 5);
    registry.ReleasePlugIn("fake.dll");
    EXPECT_EQ(registry.Create("FakeObject"), nullptr);
    EXPECT_EQ(GetFakeModuleCounts("/game/fake.dll").frees, 1);

    registry.LoadPlugIn("bare.dll");  // no initialiser: loaded, freed, forgotten
    registry.LoadPlugIn("bare.dll");
    EXPECT_EQ(GetFakeModuleCounts("/game/bare.dll").loads, 2);
    EXPECT_EQ(GetFakeModuleCounts("/game/bare.dll").frees, 2);

    ASSERT_TRUE(log.Lines().empty());
    registry.ReleasePlugIn("bare.dll");
    registry.LoadPlugIn("missing.dll");
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0], sjis::kReleaseUnregisteredPlugIn);
    EXPECT_EQ(log.Lines()[1], "CDllPlugInLoader::Load \"C:\\game\\missing.dll\"\x82\xCC\x83\x8D\x81[\x83h\x82\xC9\x8E\xB8\x94s");

    // When the export lookup fails, nothing is registered and the module is freed again, so loads
    // and frees for fake.dll both reach 2.
    platform::InjectFault("GetProcAddress");
    registry.LoadPlugIn("fake.dll");
    EXPECT_EQ(registry.Create("FakeObject"), nullptr) << "a missing export leaves nothing registered";
    EXPECT_EQ(GetFakeModuleCounts("/game/fake.dll").loads, GetFakeModuleCounts("/game/fake.dll").frees);
}

// Release returns 0 when nothing is loaded. When the free fails it returns 1, but the instance is
// still cleared.
TEST_F(ObjectRegistry, LoaderReportsAFailedFree) {
    platform::headless::ResetFakeModules();
    platform::headless::RegisterFakeModule("/game/x.dll", {});
    CDllPlugInLoader loader;
    EXPECT_EQ(loader.Release(), 0) << "nothing loaded";
    ASSERT_EQ(loader.Load("C:\\game\\x.dll"), 0);
    EXPECT_EQ(loader.GetFileName(), "C:\\game\\x.dll");
    EXPECT_NE(loader.GetInstance(), nullptr);
    platform::InjectFault("FreeLibrary");
    EXPECT_EQ(loader.Release(), 1);
    EXPECT_EQ(loader.GetInstance(), nullptr);
}

namespace {

// Real shared objects built beside the tests, on the real disk.
class PlugInLibraries : public ::testing::Test {
protected:
    // The base directory is TEST_PLUGIN_DIR converted to a Windows-style path. TearDown restores
    // the backend and the base directory that HeadlessFileTest expects.
    void SetUp() override {
        platform::SelectBackend(platform::BackendKind::Sdl);
        platform::ClearFaults();
        SetBaseDirectory(*platform::LinuxToWindowsPath(TEST_PLUGIN_DIR));
    }
    void TearDown() override {
        platform::SelectBackend(platform::BackendKind::Headless);
        SetBaseDirectory("C:\\game\\");
    }
    // RTLD_NOLOAD returns a handle only for a library that is already loaded and does not load it;
    // dlclose drops the reference that this dlopen added.
    static bool IsLoaded(const char* name) {
        std::string path = std::string(TEST_PLUGIN_DIR) + "/" + name;
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle) ::dlclose(handle);
        return handle != nullptr;
    }
};

}  // namespace

// Two loads under different spellings need two releases before the library is unmapped; the third
// release only logs the unregistered-plug-in message.
TEST_F(PlugInLibraries, ClassesComeAndGoWithTheirLibrary) {
    LogCapture log;
    auto registry = std::make_unique<CObjectCreater>();
    registry->LoadPlugIn("sample_plugin.dll");
    registry->LoadPlugIn("./sample_plugin.dll");
    EXPECT_EQ(AnswerOf(*registry, "SampleObject"), 7);
    registry->ReleasePlugIn("sample_plugin.dll");
    EXPECT_TRUE(IsLoaded("sample_plugin.dll")) << "one load still holds it";
    EXPECT_EQ(AnswerOf(*registry, "SampleObject"), 7);
    registry->ReleasePlugIn("sample_plugin.dll");
    EXPECT_EQ(registry->Create("SampleObject"), nullptr);
    EXPECT_FALSE(IsLoaded("sample_plugin.dll"));
    registry->ReleasePlugIn("sample_plugin.dll");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{sjis::kReleaseUnregisteredPlugIn});

    registry->LoadPlugIn("no_init_plugin.dll");
    EXPECT_FALSE(IsLoaded("no_init_plugin.dll")) << "unloaded at once without the export";
}

// Loading nesting_plugin also makes SampleObject available. Releasing it removes only its own
// class and library, and destroying the registry frees the load still held for sample_plugin.
TEST_F(PlugInLibraries, ANestedLoadKeepsTheOuterOwner) {
    auto registry = std::make_unique<CObjectCreater>();
    registry->LoadPlugIn("nesting_plugin.dll");
    EXPECT_EQ(AnswerOf(*registry, "NestedObject"), 11);
    EXPECT_EQ(AnswerOf(*registry, "SampleObject"), 7);

    registry->ReleasePlugIn("nesting_plugin.dll");
    EXPECT_EQ(registry->Create("NestedObject"), nullptr) << "left with the library that made it";
    EXPECT_FALSE(IsLoaded("nesting_plugin.dll"));
    EXPECT_EQ(AnswerOf(*registry, "SampleObject"), 7) << "the inner load is still held";

    registry.reset();
    EXPECT_FALSE(IsLoaded("sample_plugin.dll")) << "the registry frees what it still holds";
}
