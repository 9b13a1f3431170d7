#pragma once

#include <string>

// The template library's exception family. Thrown only for misuse and for the
// interruption of a waiting thread; a caller that wants to recover catches
// CException and asks GetErrorMessage (Shift-JIS text). Deliberately not
// derived from std::exception: these are small values copied by the throw.
namespace tobikumoGameSDK3rd::KTL {

class CException {
public:
    virtual std::string GetErrorMessage() const;
    // No virtual destructor: the family is thrown and caught by value or
    // reference, never deleted through a base pointer.
};

class CIndexOutOfBoundsException : public CException {
public:
    std::string GetErrorMessage() const override;
};

class CNullPointerException : public CException {
public:
    std::string GetErrorMessage() const override;
};

class CInterruptedException : public CException {
public:
    std::string GetErrorMessage() const override;
};

class CIllegalMonitorStateException : public CException {
public:
    std::string GetErrorMessage() const override;
};

// Carries the thrower's text; an empty text stays empty.
class CSyntaxException : public CException {
public:
    explicit CSyntaxException(std::string message);
    std::string GetErrorMessage() const override;

private:
    std::string message_;
};

// Carries the thrower's text; an empty text becomes the generic
// "out-of-range value" message.
class CRuntimeException : public CException {
public:
    explicit CRuntimeException(std::string message);
    std::string GetErrorMessage() const override;

private:
    std::string message_;
};

}  // namespace tobikumoGameSDK3rd::KTL
