#pragma once

// A virtual X display (Xvfb) of the test's own, for tests that need real windows and focus.

#include <dlfcn.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

/// An Xvfb server on a free display number, made the DISPLAY of the process. Without a window
/// manager JUCE asks for the window-manager atoms only if they exist, so they are interned here
/// on a connection that stays open: the server keeps its atoms while a client is connected.
/// The DISPLAY it replaced comes back when it ends, so a later display user in the same process
/// does not connect to a server that is gone.
/// In a host the process's X error handler is the host's; here it would be Xlib's default, which
/// ends the whole test program on any late, harmless error (a window configured while it is
/// destroyed), so the display installs one that ignores errors, as hosts do.
class VirtualDisplay
{
public:
    /// `screen` is Xvfb's "WIDTHxHEIGHTxDEPTH" of screen 0.
    explicit VirtualDisplay(std::string screen = "320x240x24") : mScreen(std::move(screen))
    {
        if (::access("/usr/bin/Xvfb", X_OK) != 0 || !LoadXlib())
            return;
        for (int attempt = 0; attempt < 20 && mConnection == nullptr; ++attempt)
            Start(100 + (static_cast<int>(::getpid()) + attempt * 37) % 800);
    }

    ~VirtualDisplay()
    {
        if (mConnection != nullptr)
        {
            mCloseDisplay(mConnection);
            if (mPreviousDisplay)
                ::setenv("DISPLAY", mPreviousDisplay->c_str(), 1);
            else
                ::unsetenv("DISPLAY");
        }
        Stop();
        if (mXlib != nullptr)
            ::dlclose(mXlib);
    }

    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool IsReady() const noexcept { return mConnection != nullptr; }

private:
    using OpenDisplayFn = void* (*)(const char*);
    using CloseDisplayFn = int (*)(void*);
    using InternAtomFn = unsigned long (*)(void*, const char*, int);
    using ErrorHandlerFn = int (*)(void*, void*);
    using SetErrorHandlerFn = ErrorHandlerFn (*)(ErrorHandlerFn);

    static int IgnoreXError(void*, void*) { return 0; }

    bool LoadXlib()
    {
        mXlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (mXlib == nullptr)
            return false;
        mOpenDisplay = reinterpret_cast<OpenDisplayFn>(::dlsym(mXlib, "XOpenDisplay"));
        mCloseDisplay = reinterpret_cast<CloseDisplayFn>(::dlsym(mXlib, "XCloseDisplay"));
        mInternAtom = reinterpret_cast<InternAtomFn>(::dlsym(mXlib, "XInternAtom"));
        mSetErrorHandler = reinterpret_cast<SetErrorHandlerFn>(::dlsym(mXlib, "XSetErrorHandler"));
        return mOpenDisplay != nullptr && mCloseDisplay != nullptr && mInternAtom != nullptr &&
               mSetErrorHandler != nullptr;
    }

    /// The process id written in the display's lock file; 0 without one.
    static pid_t LockHolder(int number)
    {
        std::ifstream lock("/tmp/.X" + std::to_string(number) + "-lock");
        long pid = 0;
        lock >> pid;
        return static_cast<pid_t>(pid);
    }

    void Start(int number)
    {
        const std::string name = ":" + std::to_string(number);
        if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock"))
            return;
        const pid_t parent = ::getpid();
        mServer = ::fork();
        if (mServer == 0)
        {
            // The server ends with the test process, also when that one crashes.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent)
                ::_exit(127);
            ::execl("/usr/bin/Xvfb", "Xvfb", name.c_str(), "-screen", "0", mScreen.c_str(), "-nolisten", "tcp",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (mServer < 0)
            return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (::waitpid(mServer, nullptr, WNOHANG) == mServer) // the server gave up (display taken)
            {
                mServer = -1;
                return;
            }
            // Connect only once the display's lock names this server: another program may have
            // taken the number at the same moment, and its server must never be mistaken for ours.
            if (LockHolder(number) == mServer && (mConnection = mOpenDisplay(name.c_str())) != nullptr)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (mConnection == nullptr)
        {
            Stop();
            return;
        }
        for (const char* atom : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                                 "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
                                 "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                                 "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS",
                                 "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_MOVE",
                                 "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_FULLSCREEN", "_NET_WM_ACTION_MINIMIZE",
                                 "_NET_WM_ACTION_CLOSE"})
            mInternAtom(mConnection, atom, 0);
        mSetErrorHandler(&IgnoreXError);
        if (const char* previous = std::getenv("DISPLAY"))
            mPreviousDisplay = previous;
        ::setenv("DISPLAY", name.c_str(), 1);
    }

    void Stop()
    {
        if (mServer > 0)
        {
            // A server that has not gone two seconds after the request is killed: a test
            // process must never hang at its exit waiting for it.
            ::kill(mServer, SIGTERM);
            bool gone = false;
            for (int wait = 0; wait < 200 && !gone; ++wait)
            {
                gone = ::waitpid(mServer, nullptr, WNOHANG) == mServer;
                if (!gone)
                    ::usleep(10000);
            }
            if (!gone)
            {
                ::kill(mServer, SIGKILL);
                ::waitpid(mServer, nullptr, 0);
            }
        }
        mServer = -1;
    }

    std::string mScreen;
    void* mXlib = nullptr;
    OpenDisplayFn mOpenDisplay = nullptr;
    CloseDisplayFn mCloseDisplay = nullptr;
    InternAtomFn mInternAtom = nullptr;
    SetErrorHandlerFn mSetErrorHandler = nullptr;
    pid_t mServer = -1;
    void* mConnection = nullptr;
    std::optional<std::string> mPreviousDisplay;
};

} // namespace Corvane::JuceCorvaneLib
