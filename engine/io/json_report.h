// Reading the game's JSON data files with errors that say where: each fault names the file and its place
// as a JSON pointer ("/states/2/length"), or the line and column of a syntax error. Readers collect every
// fault of a file, then refuse the whole file when there was one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace quorvel {

class JsonReport {
  public:
    explicit JsonReport(std::string source) : source_(std::move(source)) {}

    const std::string& source() const { return source_; }
    // "<source>: <pointer>: <message>" (the pointer "" for the whole document).
    void Error(std::string_view pointer, std::string_view message);
    bool ok() const { return errors_.empty(); }
    const std::vector<std::string>& errors() const { return errors_; }
    // Every error to the engine log, one line each; false when there was any.
    bool LogErrors() const;

    // The document, or none with a syntax error at its line and column.
    std::optional<nlohmann::json> Parse(std::string_view text);

    // Typed reads of one member: false (and an error) when present with the wrong type. A missing
    // member leaves `out` as it was.
    bool Read(const nlohmann::json& object, std::string_view key, const std::string& at, float& out);
    bool Read(const nlohmann::json& object, std::string_view key, const std::string& at, int& out);
    bool Read(const nlohmann::json& object, std::string_view key, const std::string& at, bool& out);
    bool Read(const nlohmann::json& object, std::string_view key, const std::string& at, std::string& out);

    // The member's pointer: at + "/" + key, with '~' and '/' escaped as JSON pointers want.
    static std::string Member(const std::string& at, std::string_view key);
    static std::string Index(const std::string& at, std::size_t index) {
        return at + "/" + std::to_string(index);
    }
    // A finite float; none otherwise (also for numbers beyond float).
    static std::optional<float> AsFloat(const nlohmann::json& value);
    static std::optional<int> AsInt(const nlohmann::json& value);

  private:
    std::string source_;
    std::vector<std::string> errors_;
};

}  // namespace quorvel
