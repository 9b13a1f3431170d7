/*
 * Supplies each template-library exception's message: the fixed-cause classes return their
 * Shift-JIS constant, the text-carrying classes return their stored text, and the base returns an
 * empty string.
 */
#include "foundation/ktl/exception.h"

#include <utility>

#include "foundation/sjis_messages.h"

namespace tobikumoGameSDK3rd::KTL {

std::string CException::GetErrorMessage() const { return std::string(); }

std::string CIndexOutOfBoundsException::GetErrorMessage() const { return sjis::kIndexOutOfBounds; }

std::string CNullPointerException::GetErrorMessage() const { return sjis::kNullPointer; }

std::string CInterruptedException::GetErrorMessage() const { return sjis::kInterrupted; }

std::string CIllegalMonitorStateException::GetErrorMessage() const { return sjis::kIllegalMonitorState; }

CSyntaxException::CSyntaxException(std::string message) : message_(std::move(message)) {}

std::string CSyntaxException::GetErrorMessage() const { return message_; }

// An empty message is swapped for the generic runtime text here, unlike CSyntaxException, which
// keeps an empty text empty.
CRuntimeException::CRuntimeException(std::string message)
    : message_(message.empty() ? std::string(sjis::kRuntimeDefault) : std::move(message)) {}

std::string CRuntimeException::GetErrorMessage() const { return message_; }

}  // namespace tobikumoGameSDK3rd::KTL
