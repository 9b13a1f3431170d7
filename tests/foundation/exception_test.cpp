/*
 * Checks the exception classes in two ways. A table of throw cases, each caught through the
 * CException base, compares GetErrorMessage with the message that the thrown class should carry. A
 * copy test then reads messages from copies whose originals are already gone. The fixed texts are
 * taken from the sjis constants, so both sides of each comparison hold the same bytes.
 */
#include "foundation/ktl/exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/sjis_messages.h"

namespace {

using namespace tobikumoGameSDK3rd::KTL;
namespace sjis = tobikumoGameSDK3rd::sjis;

struct ThrowCase {
    const char* name;
    std::function<void()> raise;
    std::string expected;
};

TEST(KtlException, CatchingTheBaseGivesTheThrownClassMessage) {
    // The two empty-message rows differ on purpose: CSyntaxException keeps an empty message as
    // given, while CRuntimeException replaces it with kRuntimeDefault.
    const ThrowCase cases[] = {
        {"base", [] { throw CException(); }, ""},
        {"index", [] { throw CIndexOutOfBoundsException(); }, sjis::kIndexOutOfBounds},
        {"null", [] { throw CNullPointerException(); }, sjis::kNullPointer},
        {"interrupted", [] { throw CInterruptedException(); }, sjis::kInterrupted},
        {"monitor", [] { throw CIllegalMonitorStateException(); }, sjis::kIllegalMonitorState},
        {"syntax", [] { throw CSyntaxException("syntax text"); }, "syntax text"},
        {"syntax empty", [] { throw CSyntaxException(""); }, ""},
        {"runtime", [] { throw CRuntimeException("runtime text"); }, "runtime text"},
        {"runtime empty", [] { throw CRuntimeException(""); }, sjis::kRuntimeDefault},
    };
    for (const ThrowCase& c : cases) {
        try {
            c.raise();
            ADD_FAILURE() << c.name << ": nothing thrown";
        } catch (const CException& e) {
            EXPECT_EQ(e.GetErrorMessage(), c.expected) << c.name;
        }
    }
}

// A copy of an exception made in a scope that ends before the copy is read.
template <class Exception>
Exception CopyOutlivingItsOriginal(const char* message) {
    // original is destroyed when this function returns, so the caller's checks can only pass if
    // the copy holds its own message.
    const Exception original(message);
    Exception copy = original;
    return copy;
}

TEST(KtlException, CopyKeepsTheMessageAfterTheOriginalIsGone) {
    const auto runtimeCopy = CopyOutlivingItsOriginal<CRuntimeException>("kept");
    const auto syntaxCopy = CopyOutlivingItsOriginal<CSyntaxException>("also kept");
    EXPECT_EQ(runtimeCopy.GetErrorMessage(), "kept");
    EXPECT_EQ(syntaxCopy.GetErrorMessage(), "also kept");
}

}  // namespace
