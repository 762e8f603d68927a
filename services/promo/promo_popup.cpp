// PromoPopup: lookup and creation of the process-wide popup.
#include "services/promo/promo_popup.h"

#include "engine/core/world.h"
#include "engine/object/game_object.h"

namespace quorvel {

Ref<PromoPopup> PromoPopup::Instance() {
    if (Ref<PromoPopup> found = FindObjectOfType<PromoPopup>()) return found;
    Ref<GameObject> go = GameObject::Create(kObjectName);
    DontDestroyOnLoad(*go);
    return go->AddComponent<PromoPopup>();
}

}  // namespace quorvel
