#pragma once
#include <string_view>

// Every key the game keeps in the preference store. Integer keys that are absent read as 0 and text
// keys as "", unless the line says otherwise.
namespace tt::prefkeys {

// text: the ten patient lock markers joined with ","; created on the first start as
// "ja,ja,nein,...", rewritten (and saved) when finishing a patient unlocks the next one. Only its
// presence is read back.
inline constexpr std::string_view CharacterLocks = "Karakteri";
// text: 92 per-item entries joined with ","; created as 92 times "0" on the first start.
inline constexpr std::string_view Unlockables = "Unlockables";
// int: the player's sound switch, 1 on / 0 off (the menus set the master volume from it); set to 1
// on every application start.
inline constexpr std::string_view Sounds = "sounds";
// int: the sound manager's effects switch; absent -> the sound manager stores 1 here and in MusicOn.
inline constexpr std::string_view SoundOn = "SoundOn";
// int: the sound manager's music switch; loaded, consulted by nothing.
inline constexpr std::string_view MusicOn = "MusicOn";
// int: application starts since the rating popup was last offered; absent -> the splash stores 1.
inline constexpr std::string_view AppStartedNumber = "appStartedNumber";
// int: 1 once the player rated or declined in the rating popup.
inline constexpr std::string_view AlreadyRated = "alreadyRated";
// int: 1 once the player went to the store from a rate-us panel or the pause menu.
inline constexpr std::string_view RateUs = "RateUs";
// int: 1 while the main menu's back-key panel is showing.
inline constexpr std::string_view BackKeyPanel = "escbtn";
// int: 1 while the level's pause popup is open.
inline constexpr std::string_view Pause = "pause";
// int: daily-reward day counter; absent -> the daily rewards use 1.
inline constexpr std::string_view SixDayCount = "SixDayCount";
// int: day of the daily-reward series.
inline constexpr std::string_view LevelReward = "LevelReward";
// text: date and time of the last pause or quit; absent -> the daily rewards start a new series.
inline constexpr std::string_view QuitTime = "VremeQuit";
// text: one entry per patient joined with ",", "1" for a patient whose treatment reached its end at
// least once; absent or any other entry -> not treated. Written at the end of every treatment.
inline constexpr std::string_view TreatedPatients = "TreatedPatients";
// text, one key per patient (this text followed by the patient's index from 0): the latest photo taken
// at the end of the patient's treatment, a small picture as CompactPicture text; absent -> no photo.
inline constexpr std::string_view PatientPhoto = "PatientPhoto";
// int: 1 once the small promotion panel was enabled while the device was online.
inline constexpr std::string_view NativeAdsHandle = "NativeAdsHandle";
// int: 1 once the large promotion panel was enabled while the device was online.
inline constexpr std::string_view PanelAds = "PanelAds";
// int: 1 once a grown-up switched every promotion panel off (through the grown-up check); 0 shows them.
inline constexpr std::string_view PromotionsOff = "promotionsOff";
// int: the coins the daily gifts brought and the sticker shop has not taken; absent -> 0.
inline constexpr std::string_view Coins = "Coins";
// text: the names of the extra stickers bought with coins, joined with ","; absent -> none.
inline constexpr std::string_view UnlockedStickers = "UnlockedStickers";

}  // namespace tt::prefkeys
