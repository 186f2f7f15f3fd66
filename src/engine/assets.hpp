// Text assets by name from the data folder, and the persistent data folder.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// A text asset slot: a file under the data folder, or text held in memory
// (content built in code, tests). An empty slot has neither.
struct text_asset {
  std::string name;                 // path relative to the data folder
  std::optional<std::string> text;  // in-memory text wins over the file
  bool empty() const { return name.empty() && !text; }
  static text_asset file(std::string n) { return {std::move(n), std::nullopt}; }
  static text_asset inline_text(std::string n, std::string t) { return {std::move(n), std::move(t)}; }
};

class assets {
public:
  assets();

  void set_data_dir(std::filesystem::path dir) { data_dir_ = std::move(dir); }
  const std::filesystem::path& data_dir() const { return data_dir_; }

  // Whole text of an asset; nullopt (and one log line) when it is empty or unreadable.
  std::optional<std::string> read_text(const text_asset& a) const;
  std::optional<std::string> read_text(const std::string& name) const { return read_text(text_asset::file(name)); }

  void set_persistent_data_path(std::filesystem::path dir) { persistent_ = std::move(dir); }
  // Default: $XDG_DATA_HOME/kervalo, else ~/.local/share/kervalo, else ./kervalo-data.
  const std::filesystem::path& persistent_data_path() const { return persistent_; }

private:
  std::filesystem::path data_dir_;
  std::filesystem::path persistent_;
};

// Reads a whole file; nullopt when it cannot be opened or read.
std::optional<std::string> read_file(const std::filesystem::path& p);

}  // namespace engine
