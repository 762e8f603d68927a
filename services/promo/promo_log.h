// PromoLog: the promotion module's logger. Every line starts with one prefix. Information (the whole
// catalogue text, item details) is written only while the settings' debug flag is on; warnings and
// errors (refused settings, addresses, catalogues and images) are always written.
#pragma once

#include <exception>
#include <string_view>

#include "engine/object/component.h"

namespace quorvel {

class PromoLog : public Behaviour {
  public:
    static constexpr std::string_view kPrefix = "[Promo] ";

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Exception(const std::exception& exception);

    // The component's start step: reads the settings resource.
    static void LoadSettings();

  protected:
    void Start() override { LoadSettings(); }
};

}  // namespace quorvel
