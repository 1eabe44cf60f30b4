#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace veldra::test {

// A new, empty folder of its own under the temporary folder for the files of
// a test, removed with everything in it when the object goes. A test that made
// the folder read-only need not undo that first.
class ScratchFolder {
 public:
  // The name is random and the folder is made only where nothing is, so two
  // test programs never share one (on Windows as on Linux).
  ScratchFolder() {
    const auto temp = std::filesystem::temp_directory_path();
    std::random_device seed;
    std::mt19937_64 random(seed());
    std::error_code error;
    for (int attempt = 0; attempt < 100; ++attempt) {
      const auto candidate = temp / ("veldra-test-" + std::to_string(random()));
      if (std::filesystem::create_directory(candidate, error)) {
        path_ = candidate;
        return;
      }
    }
    throw std::system_error(error ? error : std::make_error_code(std::errc::file_exists),
                            "cannot make a scratch folder");
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of name inside the folder (the file is not made).
  std::filesystem::path File(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace veldra::test
