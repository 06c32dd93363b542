// quarn-toolkit-demo as a user meets it: on a real X display (started on GTK, photographed,
// clicked and typed into with xdotool; needs DISPLAY, which scripts/test provides with Xvfb),
// and headless, where it saves the composed window as a PNG.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gfx/color.h"
#include "gfx/image_decoder.h"

// environ is passed to every spawned child, so children see variables set with setenv, such as
// QUARN_BACKEND.
extern char** environ;

namespace quarn::ui {
namespace {

constexpr const char* kDemoPath = QUARN_BINARY_DIR "/tools/toolkit-demo/quarn-toolkit-demo";

// Runs a program to its end; its exit code, or -1 when it cannot start.
int RunProgram(const std::vector<std::string>& command) {
  // The argv pointers point into `command`'s strings. const_cast is needed because posix_spawn
  // takes non-const char pointers.
  std::vector<char*> argv;
  for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp looks the program up on PATH, which lets `import` and `xdotool` be named without
  // a directory.
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal also yields -1, the same result as a failed start.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The demo as a child process whose stdout is read line by line.
class DemoProcess {
 public:
  // The child's stdout is joined to the pipe's write end, and the child closes its copy of the
  // read end. QUARN_BACKEND=gtk is set in this process before the spawn and stays set after it.
  bool Start() {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    setenv("QUARN_BACKEND", "gtk", 1);
    char* argv[] = {const_cast<char*>(kDemoPath), nullptr};
    const bool started = posix_spawn(&m_pid, kDemoPath, &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // Closing the parent's write end lets read() return 0 once the demo closes its stdout.
    close(pipe_ends[1]);
    m_out = pipe_ends[0];
    return started;
  }

  // Only a started demo is sent SIGTERM, and it is then waited for so no zombie process remains.
  ~DemoProcess() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
    }
    if (m_out >= 0) close(m_out);
  }

  // The next line that starts with `prefix`, or "" when none comes within the time.
  std::string WaitForLine(const std::string& prefix, int timeout_ms = 10000) {
    // Complete lines already in the buffer are taken first, and lines that do not match are thrown
    // away. For example, with buffer "x\nready 1 2 480 300\n" and prefix "ready ", the call drops
    // "x" and returns the second line. A partial line stays in m_buffer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < deadline) {
      const std::size_t end = m_buffer.find('\n');
      if (end != std::string::npos) {
        std::string line = m_buffer.substr(0, end);
        m_buffer.erase(0, end + 1);
        // rfind with position 0 is a starts-with test.
        if (line.rfind(prefix, 0) == 0) return line;
        continue;
      }
      pollfd readable{m_out, POLLIN, 0};
      // The 100 ms poll timeout brings the loop back to the deadline check while the demo is
      // silent.
      if (poll(&readable, 1, 100) <= 0) continue;
      char chunk[256];
      const ssize_t got = read(m_out, chunk, sizeof chunk);
      // 0 means the demo closed its stdout, so waiting longer would not help.
      if (got <= 0) return "";
      m_buffer.append(chunk, static_cast<std::size_t>(got));
    }
    return "";
  }

 private:
  pid_t m_pid = -1;
  int m_out = -1;
  std::string m_buffer;
};

// The whole file is read into a string. A missing file gives DecodeImage an empty string.
gfx::Bitmap LoadImage(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return gfx::DecodeImage(bytes);
}

gfx::Bitmap Screenshot(const std::string& path) {
  // The screen is captured with ImageMagick's `import` of the root window; an empty bitmap means
  // the capture failed.
  if (RunProgram({"import", "-window", "root", path}) != 0) return {};
  return LoadImage(path);
}

std::string TempPng(const std::string& name) {
  // The process id in the name keeps parallel test runs from sharing a file.
  return (std::filesystem::temp_directory_path() /
          (name + "-" + std::to_string(getpid()) + ".png")).string();
}

// Only red, green and blue are compared, each within the tolerance; alpha is ignored. For example,
// 0xFF16B0B0 is near 0xFF12B5B0, because red differs by 4 and green by 5.
bool Near(gfx::Argb actual, gfx::Argb expected, int tolerance = 6) {
  return std::abs(gfx::RedOf(actual) - gfx::RedOf(expected)) <= tolerance &&
         std::abs(gfx::GreenOf(actual) - gfx::GreenOf(expected)) <= tolerance &&
         std::abs(gfx::BlueOf(actual) - gfx::BlueOf(expected)) <= tolerance;
}

TEST(ToolkitDemoGuiTest, DemoWindowShowsItsElementsAndTakesClicksAndTyping) {
  // The test needs a running X display and a built demo binary.
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
  if (!std::filesystem::exists(kDemoPath)) GTEST_SKIP() << "quarn-toolkit-demo is not built";
  DemoProcess demo;
  ASSERT_TRUE(demo.Start());
  const std::string ready = demo.WaitForLine("ready ");
  ASSERT_FALSE(ready.empty()) << "the demo window did not appear";
  // substr(6) drops the "ready " prefix; the four numbers are then read as the window's left, top,
  // width and height.
  std::istringstream fields(ready.substr(6));
  int left = 0, top = 0, width = 0, height = 0;
  fields >> left >> top >> width >> height;
  EXPECT_EQ(width, 480);
  EXPECT_EQ(height, 300);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));  // the fade-in ends

  const std::string shot = TempPng("quarn-demo-screen");
  const gfx::Bitmap screen = Screenshot(shot);
  std::filesystem::remove(shot);
  ASSERT_FALSE(screen.IsEmpty());
  // Screen pixels are found by offsetting from the window's reported left and top.
  EXPECT_TRUE(Near(screen.GetPixel(left + 5, top + 5), 0xFF12B5B0u));        // title bar
  EXPECT_TRUE(Near(screen.GetPixel(left + 200, top + 130), 0xFFFFFFFFu));    // input box
  EXPECT_TRUE(Near(screen.GetPixel(left + 334, top + 114), 0xFF43C9C6u));    // button face
  EXPECT_TRUE(Near(screen.GetPixel(left + 300, top + 250), 0xFFF4F7F9u));    // background

  // xdotool moves the pointer onto the button and presses mouse button 1; the demo answers on
  // stdout with "clicked 1".
  ASSERT_EQ(RunProgram({"xdotool", "mousemove", std::to_string(left + 380),
                        std::to_string(top + 124), "click", "1"}),
            0);
  EXPECT_EQ(demo.WaitForLine("clicked "), "clicked 1");
  // A 30 ms delay between keys is used when typing "abc".
  ASSERT_EQ(RunProgram({"xdotool", "type", "--delay", "30", "abc"}), 0);
  EXPECT_EQ(demo.WaitForLine("typed abc"), "typed abc");
}

TEST(ToolkitDemoTest, HeadlessScreenshotShowsTheComposedWindow) {
  if (!std::filesystem::exists(kDemoPath)) GTEST_SKIP() << "quarn-toolkit-demo is not built";
  const std::string path = TempPng("quarn-demo-headless");
  // The headless backend is set only for this run and removed afterwards, so later tests in the
  // same process do not inherit it.
  setenv("QUARN_BACKEND", "headless", 1);
  const int exit_code = RunProgram({kDemoPath, "--screenshot", path});
  unsetenv("QUARN_BACKEND");
  ASSERT_EQ(exit_code, 0);
  const gfx::Bitmap frame = LoadImage(path);
  std::filesystem::remove(path);
  // The saved frame has the same 480 x 300 size as the window in the GUI test, and the same points
  // are checked without a screen offset.
  ASSERT_EQ(frame.Width(), 480);
  ASSERT_EQ(frame.Height(), 300);
  EXPECT_TRUE(Near(frame.GetPixel(5, 5), 0xFF12B5B0u));
  EXPECT_TRUE(Near(frame.GetPixel(200, 130), 0xFFFFFFFFu));
  EXPECT_TRUE(Near(frame.GetPixel(334, 114), 0xFF43C9C6u));
  // Full alpha at the background point shows that the saved frame was taken after the fade-in
  // finished.
  EXPECT_EQ(gfx::AlphaOf(frame.GetPixel(300, 250)), 255);  // faded in completely
}

}  // namespace
}  // namespace quarn::ui
