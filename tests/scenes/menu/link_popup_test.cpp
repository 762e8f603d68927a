// The link popup on the menu: its button opens the link and closes the popup.
#include "engine/io/url_opener.h"
#include "tests/scenes/menu/menu_fixture.h"
#include "ui/widgets/small_menu_widgets.h"

namespace quorvel {
namespace {

class LinkPopupTest : public testing::MenuTest {};

TEST_F(LinkPopupTest, TheButtonOpensTheLinkAndClosesThePopup) {
    BootToHome();
    UrlOpeners::ClearOpened();
    Root()->popupNavigator->Show(Prefabs::Get("menu/popups/link"));
    Settle();
    Ref<LinkPanel> panel;
    for (const Ref<LinkPanel>& p : FindObjectsOfType<LinkPanel>(true))
        if (p->gameObject().activeInHierarchy()) panel = p;
    ASSERT_TRUE(panel) << "the link popup shows";
    Click(*Find(panel->gameObject(), "Panel/Open"));
    Settle();
    EXPECT_EQ(UrlOpeners::opened(), std::vector<std::string>{LinkPanel::kDefaultLink});
    EXPECT_FALSE(panel->gameObject().activeInHierarchy());
    UrlOpeners::ClearOpened();
}

}  // namespace
}  // namespace quorvel
