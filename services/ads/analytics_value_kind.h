// AnalyticsValueKind: the values whose names go to the analytics service, with an amount or as an event.
#pragma once

namespace quorvel {

enum class AnalyticsValueKind : int {
    OfferwallCredits = 2,
    PrizeSpin = 4,
    ItemPurchase = 6,
    InterstitialShown = 7,
    RewardedVideoRewarded = 8,
};

inline const char* KeyName(AnalyticsValueKind kind) {
    switch (kind) {
        case AnalyticsValueKind::OfferwallCredits:
            return "OfferwallCredits";
        case AnalyticsValueKind::PrizeSpin:
            return "PrizeSpin";
        case AnalyticsValueKind::ItemPurchase:
            return "ItemPurchase";
        case AnalyticsValueKind::InterstitialShown:
            return "InterstitialShown";
        case AnalyticsValueKind::RewardedVideoRewarded:
            return "RewardedVideoRewarded";
    }
    return "Unknown";
}

}  // namespace quorvel
