// CharacterShopScreen: the character shop. One card per character of the platform, a page each; the
// details of the current page's character (name, special badge, buttons). An owned character is
// selected by either button; a character unlocked by adverts is granted after a watched rewarded video;
// any other is granted free by the primary button. No coins are spent here.
// CharacterIconView shows a character's name as text, or its name image when it has one.
#pragma once

#include <optional>
#include <vector>

#include "audio/events/sound_cues.h"
#include "engine/animation/animator.h"
#include "engine/object/component.h"
#include "engine/object/event.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_label.h"
#include "ui/framework/screen_base.h"
#include "ui/widgets/character_card.h"
#include "ui/widgets/paged_scroll_snap.h"

namespace quorvel {

class CharacterIconView : public Behaviour {
  public:
    Ref<TextLabel> label;
    Ref<Graphic> nameImage;  // the catalogue has no name images yet: the name shows as text
    void Show(int id);

  protected:
    void Awake() override;
};

class CharacterShopScreen : public ScreenBase {
  public:
    static inline Event<> SpareSignal;    // never raised
    static inline Event<> ListRefreshed;  // the card list was rebuilt (shown, bought, selected)
    static inline Event<>& UnlockShown =
        SoundCues::UnlockShown;  // one second after a newly unlocked character's card shows
    static inline Event<int>& SelectedCardTapped =
        SoundCues::SelectedCardTapped;  // the selected character's card, with its character id
    static inline Event<>& Refreshed = ListRefreshed;
    static inline Event<>& SelectionConfirmed = UnlockShown;
    static inline Event<int>& CardTriggered = SelectedCardTapped;
    static inline Event<>& SpareHook = SpareSignal;

    static constexpr const char* kNamePrefix = "character.name.";
    static constexpr const char* kSelectKey = "shop.characters.select";
    static constexpr const char* kGetKey = "shop.characters.get";
    static constexpr const char* kOpenedEvent = "character_shop_opened";
    static constexpr const char* kChosenEvent = "character_chosen";
    static constexpr const char* kAdvertEvent = "character_advert_unlock";
    static constexpr const char* kNoConnectionEvent = "character_no_connection";
    static constexpr const char* kGrantedEvent = "character_granted";
    static constexpr const char* kCharacterKey = "character";
    static constexpr const char* kLeaveTrigger = "Leave";
    static constexpr const char* kCardLeaveState = "CardLeave";
    static constexpr float kSelectionLeaveSeconds = 1.0f;
    static constexpr float kLeaveSeconds = 0.4f;

    Ref<TextLabel> nameLabel;
    Ref<CharacterIconView> nameView;
    Ref<TextLabel> primaryLabel;
    Ref<Behaviour> revealTarget;
    Ref<CharacterCard> cardTemplate;
    // What every card is built from (the template is the one in the file, kept hidden).
    Ref<Prefab> cardPrefab;
    Ref<PagedScrollSnap> pager;
    Ref<GameObject> startHidden;
    Ref<GameObject> busyIndicator;
    Ref<Animator> leaveAnimator;
    Ref<GameObject> primaryButton;
    Ref<GameObject> advertButton;
    Ref<GameObject> specialBadge;
    Ref<Animator> screenAnimator;
    std::optional<std::vector<Ref<CharacterCard>>> cards;
    int state = 0;
    int currentIndex = 0;
    bool revealed = false;
    // The character of the last advert-button press; the advert's answer is for it.
    int advertCharacter = 0;

    void OnShow(const ScreenArgsRef& args) override;
    void Refresh() override { Refresh(false); }
    void Refresh(bool stopRoutines);
    void RefreshCards();
    void BuildCards();
    void CreateCard(const std::string& skinPath, int id);
    void HideCard(int index);
    void ShowCard(int index);
    void ShowDetails(int index);
    // The page of the selected character; page 0 (logged) when it has none.
    int SelectedIndex() const;
    int PageOf(int id) const;
    void GoToCharacter(int id);

    void OnPrimaryButton();
    void OnAdvertButton();
    void OnAdvertConnectivity(bool online);
    void OnAdvertWatched(bool completed);
    void GrantCharacter(int id);
    void ConfirmAndLeave();
    void LeaveWithSelection();
    void Leave();
    int CurrentId() const;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    void SelectPath(int id);
    bool Built() const { return cards.has_value(); }
    Coroutine BuildWhenReadyRoutine();
    Coroutine ReturnToSelectedRoutine();
    Coroutine RevealRoutine(float delay);
    Coroutine SelectionLeaveRoutine();
    Coroutine LeaveRoutine();
};

// The character shop's component types for its prefab files.
void RegisterCharacterShopPrefabTypes();

}  // namespace quorvel
