#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace tt {

class Button;
class Image;
class Text;

// One row of the more-apps list as the scene shows it: the app's icon, its name and its button.
class MoreAppsItemView : public Behaviour<MoreAppsItemView> {
  public:
    Ref<Image> icon;
    Ref<Text> appName;
    Ref<Button> btn;
};

// What a row shows and what its button does (an operation called by name with a text argument).
struct MoreAppsRow {
    SpritePtr sprite;
    std::string appName;
    struct Action {
        Ref<GameObject> target;
        std::string operation;
        std::string argument;
    } btnAction;
};

// The list of the more-apps page: rows copied from a template into a container that sizes itself to
// them.
class MoreAppsScrollController : public Behaviour<MoreAppsScrollController> {
  public:
    // The row template, carrying a MoreAppsItemView.
    Ref<GameObject> _itemPrefab;
    // The container the rows go into.
    Ref<GameObject> _fitter;
    int _itemCount = 0;
    // Longer names are cut and end in "...", so that a downloaded name stays inside its row (0: no limit).
    int maxNameCharacters = 0;

    void AddItem(const MoreAppsRow& row);
    void ClearList();
    int ItemCount() const { return _itemCount; }
};

// Apps authored in the scene, shown before any descriptor was downloaded.
class MoreAppsItemLoader : public Behaviour<MoreAppsItemLoader> {
  public:
    struct App {
        SpritePtr AppIcon;
        std::string AppName;
        std::string AppId;
    };
    std::vector<App> AndroidApps;
    // Not read on this platform.
    std::vector<App> IosApps;
};

}  // namespace tt
