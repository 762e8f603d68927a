// The coin side of the extra-life offers before play: which offer is picked, the coins the HUD shows
// for it and the price that play spends, once.
#pragma once

namespace quorvel {

class LivesLedger {
  public:
    // An offer of that many lives was picked at that price (0 once it was had for a video).
    void Select(int lives, int price) {
        lives_ = lives;
        price_ = price;
    }
    // Only the offer still picked is let go: a toggle group switches the old one off after or before
    // it switches the new one on.
    void Deselect(int lives) {
        if (lives != lives_) return;
        lives_ = 0;
        price_ = 0;
    }
    int selectedLives() const { return lives_; }
    int selectedPrice() const { return price_; }
    bool HasSelection() const { return lives_ > 0; }

    // Worked out from the balance every time, so no change of price leaves the shown coins behind.
    int ShownCoins(int balance) const { return balance - (spent_ ? 0 : price_); }

    // The price to spend when play starts: the picked offer's, the first time only.
    int TakeCost() {
        if (spent_ || lives_ == 0) return 0;
        spent_ = true;
        return price_;
    }
    bool spent() const { return spent_; }

  private:
    int lives_ = 0;
    int price_ = 0;
    bool spent_ = false;
};

}  // namespace quorvel
