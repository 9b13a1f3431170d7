/*
 * Test helpers that run a program as a separate process and make a temporary directory. Child
 * forks and execs with the parent's environment overlaid by given entries and connects stdout,
 * optionally stderr too, to one pipe whose read end the parent polls. Complete lines from it are
 * kept, can be waited for by prefix, and WaitForExit reaps the child after draining the pipe. The
 * destructor kills and reaps a child whose exit was never seen, then closes the pipe.
 */
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

extern char** environ;

// A program run as a separate process by the tests, and a temporary
// directory that goes with the test.
namespace app_test {

// A child process with its stdout read line by line.
class Child {
public:
    // The environment is ours with `env` laid over it. With captureOutput
    // the child's stdout is read; with captureErrors its stderr as well.
    Child(const std::vector<std::string>& args, const std::map<std::string, std::string>& env, bool captureOutput = true,
          bool captureErrors = false) {
        // A map so that a key in env replaces the inherited value instead of appearing twice;
        // entries without '=' are dropped.
        std::map<std::string, std::string> all;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            const auto eq = entry.find('=');
            if (eq != std::string::npos) all[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
        for (const auto& [key, value] : env) all[key] = value;
        std::vector<std::string> envStrings;
        for (const auto& [key, value] : all) envStrings.push_back(key + "=" + value);
        std::vector<char*> envp;
        // envp and argv point into envStrings and argStrings, which stay alive through fork and
        // execve.
        for (auto& s : envStrings) envp.push_back(s.data());
        envp.push_back(nullptr);
        std::vector<std::string> argStrings = args;
        std::vector<char*> argv;
        for (auto& s : argStrings) argv.push_back(s.data());
        argv.push_back(nullptr);

        int pipeFds[2] = {-1, -1};
        // Without a pipe no child starts; pid_ and out_ stay -1, and ReadSome returns false at
        // once.
        if (pipe(pipeFds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            if (captureOutput) dup2(pipeFds[1], STDOUT_FILENO);
            if (captureErrors) dup2(pipeFds[1], STDERR_FILENO);
            // Both original ends are closed in the child, so the parent sees end of file once the
            // child and its dup2 copies are gone.
            close(pipeFds[0]);
            close(pipeFds[1]);
            execve(argv[0], argv.data(), envp.data());
            // Reached only when execve fails; _exit skips the handlers and buffers copied from the
            // parent.
            _exit(127);
        }
        // The parent's copy of the write end must close, or read would never report end of file.
        close(pipeFds[1]);
        out_ = pipeFds[0];
    }
    ~Child() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        if (out_ >= 0) close(out_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }

    // True once a line equal to `wanted` (or starting with it) has come.
    bool WaitForLine(const std::string& wanted, int timeoutMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            for (const auto& line : lines_) {
                // A prefix test; lines read before this call also count.
                if (line.rfind(wanted, 0) == 0) return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            // The time left is recomputed on each pass; a timeout or end of file from ReadSome
            // ends the wait with false.
            if (left <= 0 || !ReadSome(static_cast<int>(left))) return false;
        }
    }

    // The exit code, or -1 when the child did not end in time (it is killed).
    int WaitForExit(int timeoutMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        // Reading while waiting keeps the pipe from filling and blocking the child's writes.
        while (std::chrono::steady_clock::now() < deadline) {
            ReadSome(10);
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                while (ReadSome(10)) {
                }
                // A child ended by a signal gives 128 plus its number: SIGKILL (9) gives 137.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
        }
        // exited_ stays false here, so the destructor kills and reaps the child.
        return -1;
    }

    const std::vector<std::string>& lines() const { return lines_; }
    std::string Output() const {
        std::string all;
        for (const auto& line : lines_) all += line + "\n";
        return all;
    }

private:
    bool ReadSome(int timeoutMs) {
        if (out_ < 0) return false;
        pollfd fd{out_, POLLIN, 0};
        if (poll(&fd, 1, timeoutMs) <= 0) return false;
        char chunk[512];
        // One read of at most 512 bytes per call; it may hold several lines or part of one.
        const ssize_t n = read(out_, chunk, sizeof chunk);
        if (n <= 0) return false;
        partial_.append(chunk, static_cast<std::size_t>(n));
        // A trailing piece without a newline stays in partial_ until its newline comes, so an
        // unterminated last line never reaches lines_.
        for (auto nl = partial_.find('\n'); nl != std::string::npos; nl = partial_.find('\n')) {
            lines_.push_back(partial_.substr(0, nl));
            partial_.erase(0, nl + 1);
        }
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    bool exited_ = false;
    std::string partial_;
    std::vector<std::string> lines_;
};

class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/app-process-test-XXXXXX";
        if (mkdtemp(pattern) != nullptr) path = pattern;
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string path;
};

}  // namespace app_test
