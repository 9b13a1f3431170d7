/*
 * Checks LoadLibraryA, GetProcAddress and FreeLibrary on two backends. The headless backend serves
 * fake modules registered by path and counts their loads and frees; the SDL backend opens real
 * shared objects. FakeModules resets the file system, the fake-module registry and the faults
 * before each test, then registers /game/plug.dll exporting Answer, so every fixture test starts
 * from that single module.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/backend.h"
#include "platform/fault_injection.h"
#include "platform/file/headless/file_memory_system.h"
#include "platform/module/headless/module_fake_library.h"
#include "platform/module/module_api.h"

using namespace platform;

namespace {

// Declared extern "C" with a plain signature so it can be cast to FARPROC, cast back, and called
// through the pointer.
extern "C" std::intptr_t FakeAnswer() { return 42; }

class FakeModules : public ::testing::Test {
protected:
    void SetUp() override {
        SelectBackend(BackendKind::Headless);
        headless::ResetFileSystem();
        headless::ResetFakeModules();
        ClearFaults();
        headless::RegisterFakeModule("/game/plug.dll", {{"Answer", reinterpret_cast<FARPROC>(&FakeAnswer)}});
    }
    void TearDown() override { ClearFaults(); }
};

}  // namespace

TEST_F(FakeModules, LoadFindAndFreeBalance) {
    // A Windows path with a drive letter, backslashes and upper case, and a bare file name, both
    // resolve to /game/plug.dll and give the same module.
    HMODULE a = LoadLibraryA("C:\\game\\PLUG.DLL");
    HMODULE b = LoadLibraryA("plug.dll");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b) << "a loaded library is the same module";
    FARPROC answer = GetProcAddress(a, "Answer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(reinterpret_cast<std::intptr_t (*)()>(answer)(), 42);
    EXPECT_EQ(GetProcAddress(a, "Missing"), nullptr);
    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_NE(GetProcAddress(b, "Answer"), nullptr) << "one load is still held";
    EXPECT_TRUE(FreeLibrary(b));
    // Two loads need two frees, and a third free is refused.
    EXPECT_FALSE(FreeLibrary(b)) << "freed for good";
    EXPECT_EQ(GetProcAddress(b, "Answer"), nullptr);
    auto counts = headless::GetFakeModuleCounts("/game/plug.dll");
    EXPECT_EQ(counts.loads, 2);
    EXPECT_EQ(counts.frees, 2);
    EXPECT_EQ(LoadLibraryA("other.dll"), nullptr);
}

TEST_F(FakeModules, EachCallFailsOnDemand) {
    InjectFault("LoadLibraryA");
    EXPECT_EQ(LoadLibraryA("plug.dll"), nullptr);
    // Each injected fault fails only the next call of that function, so this retry succeeds.
    HMODULE m = LoadLibraryA("plug.dll");
    ASSERT_NE(m, nullptr);
    InjectFault("GetProcAddress");
    EXPECT_EQ(GetProcAddress(m, "Answer"), nullptr);
    InjectFault("FreeLibrary");
    EXPECT_FALSE(FreeLibrary(m));
    EXPECT_NE(GetProcAddress(m, "Answer"), nullptr) << "a failed free leaves it loaded";
    EXPECT_TRUE(FreeLibrary(m));
}

TEST(RealModules, SharedObjectsLoadThroughDlopen) {
    // Selects the SDL backend so loading goes through dlopen. The backend is set back to headless
    // at the end so later code finds the one FakeModules also selects.
    SelectBackend(BackendKind::Sdl);
    ClearFaults();
    HMODULE m = LoadLibraryA("libm.so.6");
    ASSERT_NE(m, nullptr);
    using Cosine = double (*)(double);
    auto cosine = reinterpret_cast<Cosine>(GetProcAddress(m, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(GetProcAddress(m, "NoSuchExport"), nullptr);
    EXPECT_TRUE(FreeLibrary(m));
    EXPECT_EQ(LoadLibraryA("C:\\no\\such\\plug.dll"), nullptr);
    SelectBackend(BackendKind::Headless);
}
