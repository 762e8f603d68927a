// UrlOpener: what Application::OpenURL hands links to. The window backend installs the system's opener
// while it is open; without one (headless) links are only recorded, which tests read.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace quorvel {

class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    // True when the system took the link.
    virtual bool Open(const std::string& url) = 0;
};

class UrlOpeners {
  public:
    // None: links are only recorded.
    static void Set(std::shared_ptr<UrlOpener> opener);
    static std::shared_ptr<UrlOpener> Current();
    // Every link Application::OpenURL accepted, in order, whatever opened it.
    static std::vector<std::string> opened();
    static void ClearOpened();
    // http://, https:// or mailto: with something after it, and no control characters.
    static bool IsOpenable(const std::string& url);
};

}  // namespace quorvel
