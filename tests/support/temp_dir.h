#pragma once
// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes; and whole-file reads and writes for tests.
#include <string>

namespace tolmek::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Empty when the folder could not be made.
  const std::string& path() const { return path_; }
  bool valid() const { return !path_.empty(); }
  // path()/name; the file itself is not made.
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  std::string operator/(const std::string& name) const { return File(name); }

 private:
  std::string path_;
};

std::string ReadBytes(const std::string& path);
bool WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace tolmek::testing
