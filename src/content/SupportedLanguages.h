#pragma once
// The languages as the localization service numbers them.

namespace qd {

enum class SupportedLanguages { English = 10, Turkish = 37 };

}  // namespace qd
