#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tt {

// Opens an external link. Callers hold the interface so something can be put in front (a parental gate).
class LinkOpener {
  public:
    virtual ~LinkOpener() = default;
    // True when the link was handed on; a refused link returns false.
    virtual bool Open(const std::string& url) = 0;
};

// The desktop opener: http, https, mailto and store links "market://details?id=<id>" only. A store link
// is logged and opened as the store's web page. The address goes to the desktop's opener program as one
// argument of an argument vector (never a shell); the child is not waited for, but it is reaped.
class DesktopLinkOpener : public LinkOpener {
  public:
    // Starts argv[0] (looked up in PATH) with argv; false when it could not be started.
    using Spawn = std::function<bool(const std::vector<std::string>& argv)>;

    static constexpr const char* kDefaultStoreWebPrefix = "https://play.google.com/store/apps/details?id=";
    static constexpr const char* kOpenerProgram = "xdg-open";

    explicit DesktopLinkOpener(std::string storeWebPrefix = kDefaultStoreWebPrefix, Spawn spawn = {});

    bool Open(const std::string& url) override;

    // The address handed to the opener for `url`, or nothing when the link is refused.
    std::optional<std::string> Resolve(const std::string& url) const;

    // posix_spawnp without waiting; a detached thread reaps the child so none is left as a zombie.
    static bool SpawnDetached(const std::vector<std::string>& argv);

  private:
    std::string storeWebPrefix;
    Spawn spawn;
};

// Records what it was asked to open. For tests and for builds that must not leave the game.
class RecordingLinkOpener : public LinkOpener {
  public:
    bool Open(const std::string& url) override {
        opened.push_back(url);
        return answer;
    }
    std::vector<std::string> opened;
    bool answer = true;
};

}  // namespace tt
