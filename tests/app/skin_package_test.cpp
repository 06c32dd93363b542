/*
 * Tests the skin package format, a file of parts cut at a delimiter taken from the file's last
 * bytes: a signature, an MD5 checksum, then the image resources. Assemble builds good and broken
 * packages by hand. These are written into a per-test temporary folder and read back with
 * LoadSkinPackage. Each case checks the returned flag, the status text, and whether the 30-entry
 * image array was replaced or left alone. Further tests cover the digest helper, the status texts,
 * the split, the writer's choice of delimiter and the skin-pack tool.
 */
#include "app/skin_package.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/skin_package_writer.h"
#include "base/code_page.h"

namespace quarn {
namespace {

constexpr std::string_view kDelimiter = "\x01|Dl|\xFE\x07";
// The hand-made delimiter must have the size the reader takes from the end of the file.
static_assert(kDelimiter.size() == kSkinDelimiterSize);

// A package put together by hand, so that tests can also build broken ones.
std::string Assemble(std::string_view signature, std::string_view checksum,
                     const std::vector<std::string>& resources,
                     std::string_view delimiter = kDelimiter) {
  std::string package;
  package.append(signature).append(delimiter).append(checksum).append(delimiter);
  for (const std::string& resource : resources) {
    package.append(resource).append(delimiter);
  }
  return package;
}

std::string ContentOf(const std::vector<std::string>& resources) {
  std::string content;
  for (const std::string& resource : resources) {
    content += resource;
  }
  return content;
}

std::string Upper(std::string text) {
  for (char& c : text) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return text;
}

std::vector<std::string> NineteenResources() {
  std::vector<std::string> resources;
  for (int i = 0; i < 19; ++i) {
    // Each resource ends in three bytes of value i, so resource 0 holds NUL bytes and no
    // comparison may stop at them.
    resources.push_back("image " + std::to_string(i) + std::string(3, static_cast<char>(i)));
  }
  return resources;
}

// Start-up state of the program's image array: 30 empty entries.
SkinImages Untouched() { return SkinImages(30); }

class SkinPackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    m_dir = std::filesystem::temp_directory_path() /
            ("quarn-skin-" + std::string(test->name()) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  std::filesystem::path Write(std::string_view bytes) {
    const auto path = m_dir / "skin.dll";
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
  }

  std::filesystem::path m_dir;
};

TEST(SkinPackageMd5Test, MatchesRfc1321Vectors) {
  EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Md5Hex("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
  EXPECT_EQ(Md5Hex("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
            "57edf4a22be3c955ac49da2e2107b67a");
  // Bytes after a NUL count: the digest is over bytes, not over a C string.
  EXPECT_EQ(Md5Hex(std::string("a\0b", 3)), "70350f6027bce3713f6b76473084309b");
}

TEST(SkinPackageStatusTest, StatusTextsAreTheFourGbkTexts) {
  // The status constants hold GBK-encoded bytes, so they are compared with the UTF-8 texts
  // converted to GBK.
  EXPECT_EQ(kSkinStatusMalformed, Utf8ToGbk("格式不规范"));
  EXPECT_EQ(kSkinStatusBadHeader, Utf8ToGbk("校验头部未成功"));
  EXPECT_EQ(kSkinStatusBadChecksum, Utf8ToGbk("校验数据失败"));
  EXPECT_EQ(kSkinStatusUnpacked, Utf8ToGbk("解包成功"));
}

TEST(SkinPackageSplitTest, CutsAtEveryDelimiterAndDropsOnlyTheTrailingEmptyPart) {
  struct Case {
    std::string package;
    std::vector<std::string_view> parts;
  };
  // Here the delimiter is the package's last 7 bytes, "1234567". For example,
  // "x1234567y12345671234567" cuts into "x", "y", "", "", and only the final empty part is
  // dropped. An empty package gives no parts, and "1234567ab1234567" keeps its leading empty part.
  const std::vector<Case> cases = {
      {"", {}},
      {"1234567", {""}},               // exactly one delimiter: one empty part
      {"abc", {""}},                   // shorter than 7 bytes: the whole file is the delimiter
      {"x1234567y12345671234567", {"x", "y", ""}},
      {"1234567ab1234567", {"", "ab"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitSkinPackage(c.package), c.parts) << c.package;
  }
}

TEST_F(SkinPackageTest, LoadsOrRejectsEachKindOfPackage) {
  const std::vector<std::string> resources = NineteenResources();
  const std::string checksum = Md5Hex(ContentOf(resources));
  const std::string signature(SkinPackageSignature());
  const std::string big_endian_signature = std::string("Skin_res") + "\x13\xB1\x55\x65";

  // A resource holding the delimiter is read as two; the checksum covers what the reader sees.
  const std::vector<std::string> split_resources = {"head", "tail", "after"};
  // Each delimiter in the file ends a part, so the reader sees "head", "tail" and "after". The
  // checksum is therefore over "headtailafter", and the next case shows that a checksum over the
  // written bytes is rejected.
  const std::string split_package =
      Assemble(signature, Md5Hex("headtailafter"),
               {"head" + std::string(kDelimiter) + "tail", "after"});
  const std::vector<std::string> with_empty = {"first", "", "third", ""};

  struct Case {
    const char* name;
    std::optional<std::string> file;  // nullopt: no file at all
    std::string_view status;
    std::optional<SkinImages> loaded;  // nullopt: the load fails
  };
  // Text after a NUL that follows the checksum is ignored. The checksum must match the lower-case
  // hex digest exactly, and empty resources keep their places. A signature one byte short, a file
  // shorter than the signature, or bytes after the last delimiter all fail the header check. An
  // empty or missing file is reported as malformed.
  const std::vector<Case> cases = {
      {"complete package", Assemble(signature, checksum, resources), kSkinStatusUnpacked,
       resources},
      {"checksum followed by NUL and padding",
       Assemble(signature, checksum + std::string("\0junk", 5), resources), kSkinStatusUnpacked,
       resources},
      {"no resources", Assemble(signature, Md5Hex(""), {}), kSkinStatusUnpacked, SkinImages{}},
      {"empty resources keep their positions",
       Assemble(signature, Md5Hex(ContentOf(with_empty)), with_empty), kSkinStatusUnpacked,
       with_empty},
      {"delimiter inside a resource", split_package, kSkinStatusUnpacked, split_resources},
      {"delimiter inside a resource, checksum over the original bytes",
       Assemble(signature, Md5Hex("head" + std::string(kDelimiter) + "tailafter"),
                {"head" + std::string(kDelimiter) + "tail", "after"}),
       kSkinStatusBadChecksum, std::nullopt},
      {"upper-case checksum", Assemble(signature, Upper(checksum), resources),
       kSkinStatusBadChecksum, std::nullopt},
      {"checksum of other content", Assemble(signature, Md5Hex("other"), resources),
       kSkinStatusBadChecksum, std::nullopt},
      {"signature and delimiter only", signature + std::string(kDelimiter),
       kSkinStatusBadChecksum, std::nullopt},
      {"big-endian signature integer", Assemble(big_endian_signature, checksum, resources),
       kSkinStatusBadHeader, std::nullopt},
      {"signature one byte short", Assemble(signature.substr(0, 11), checksum, resources),
       kSkinStatusBadHeader, std::nullopt},
      {"file shorter than the signature", std::string("Skin"), kSkinStatusBadHeader,
       std::nullopt},
      {"last bytes are not the delimiter", Assemble(signature, checksum, resources) + "x",
       kSkinStatusBadHeader, std::nullopt},
      {"empty file", std::string(), kSkinStatusMalformed, std::nullopt},
      {"missing file", std::nullopt, kSkinStatusMalformed, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the previous case's file, so the missing-file case really has none.
    std::filesystem::remove(m_dir / "skin.dll");
    const auto path = c.file ? Write(*c.file) : m_dir / "skin.dll";
    // Each case starts from 30 empty entries and a stale status. This shows that every outcome
    // writes the status and that only a successful load changes the images.
    SkinImages images = Untouched();
    std::string status = "previous status";
    EXPECT_EQ(LoadSkinPackage(path, images, status), c.loaded.has_value());
    EXPECT_EQ(status, c.status);
    // A failed load must leave all 30 entries as they were. A successful one leaves exactly the
    // package's resources, however many it holds.
    EXPECT_EQ(images, c.loaded.value_or(Untouched()));
  }
}

TEST_F(SkinPackageTest, RefusesWhatIsNotARegularFile) {
  SkinImages images = Untouched();
  std::string status;
  // A directory and /dev/zero, a device whose reads never end, are both refused as malformed
  // without touching the images.
  EXPECT_FALSE(LoadSkinPackage(m_dir, images, status));
  EXPECT_EQ(status, kSkinStatusMalformed);
  EXPECT_FALSE(LoadSkinPackage("/dev/zero", images, status));
  EXPECT_EQ(status, kSkinStatusMalformed);
  EXPECT_EQ(images, Untouched());
}

TEST_F(SkinPackageTest, WriterOutputLoadsBackExactly) {
  // Edge inputs: no images, one empty image, one image, empty images in the middle and at the end,
  // and the nineteen test resources.
  const std::vector<SkinImages> inputs = {
      {},
      {""},
      {"only"},
      {"a", "", "c", ""},
      NineteenResources(),
  };
  for (const SkinImages& resources : inputs) {
    const std::string package = BuildSkinPackage(resources);
    ASSERT_FALSE(package.empty());
    SkinImages images = Untouched();
    std::string status;
    EXPECT_TRUE(LoadSkinPackage(Write(package), images, status));
    EXPECT_EQ(status, kSkinStatusUnpacked);
    EXPECT_EQ(images, resources);
  }
}

TEST_F(SkinPackageTest, WriterAvoidsADelimiterFoundInTheImages) {
  const SkinImages plain = {"alpha", "beta"};
  const std::string first = BuildSkinPackage(plain);
  // The delimiter the writer chose is the package's last kSkinDelimiterSize bytes.
  const std::string taken = first.substr(first.size() - kSkinDelimiterSize);

  // Feed the chosen delimiter back inside an image, alone and at both ends of others.
  const SkinImages hostile = {"alpha" + taken, taken, taken + "beta", taken + taken};
  const std::string second = BuildSkinPackage(hostile);
  ASSERT_FALSE(second.empty());
  // Given images that contain the old delimiter, the writer must pick a different one, and the
  // images must still load back unchanged.
  EXPECT_NE(second.substr(second.size() - kSkinDelimiterSize), taken);
  SkinImages images;
  std::string status;
  EXPECT_TRUE(LoadSkinPackage(Write(second), images, status));
  EXPECT_EQ(images, hostile);
}

// skin-pack as the build runs it: a list that names a folder or a missing file is refused with
// a message and leaves no package behind.
TEST_F(SkinPackageTest, PackToolBuildsFromItsListAndRefusesWhatIsNoImageFile) {
  const std::filesystem::path tool = std::filesystem::path(QUARN_BINARY_DIR) / "tools/skin-pack";
  if (!std::filesystem::exists(tool)) {
    GTEST_SKIP() << "skin-pack is not built in " << tool.parent_path();
  }
  std::filesystem::create_directories(m_dir / "folder");
  std::ofstream(m_dir / "a.png") << "first image";
  std::ofstream(m_dir / "b.png") << "second";
  struct Case {
    std::string list;  // empty: the list path names the folder instead
    int exit_code;
  };
  // The first list shows that comment lines, blank lines and spaces around a name are ignored. A
  // name that is a folder or a missing file must make the tool exit with code 1.
  const Case cases[] = {
      {"# the images\n a.png \n\nb.png\n", 0},
      {"a.png\nfolder\n", 1},
      {"a.png\nmissing.png\n", 1},
      {"", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    const auto output = m_dir / "out.dll";
    std::filesystem::remove(output);
    std::ofstream(m_dir / "list.txt") << c.list;
    // An empty list text selects the folder as the list path, so the tool is given a directory
    // instead of a file.
    const auto list = c.list.empty() ? m_dir / "folder" : m_dir / "list.txt";
    const std::string command = "'" + tool.string() + "' '" + list.string() + "' '" +
                                output.string() + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.exit_code);
    SkinImages images;
    std::string load_status;
    // The output is removed before each run, so a refused list must leave nothing loadable behind.
    EXPECT_EQ(LoadSkinPackage(output, images, load_status), c.exit_code == 0);
    if (c.exit_code == 0) {
      EXPECT_EQ(images, (SkinImages{"first image", "second"}));
    }
  }
}

}  // namespace
}  // namespace quarn
