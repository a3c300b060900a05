// How the print dialogs look, the destination dialog's and the start
// window's alike: in 0x70 with a block frame in 0x71, centred, their
// prompts', entries' and buttons' colours.
#pragma once

#include <cstdint>

#include "platform/ui/screen_structure.h"

namespace vx::print {

inline constexpr uint8_t kDialogColour = 0x70;
inline constexpr ui::Frame kDialogFrame{ui::FrameKind::kBlocks, 0x71};
inline constexpr ui::Colours kDialogPromptColours = ui::colours(0x71, 0x74, 0x78, 0x7F, 0x7F);
inline constexpr ui::Colours kDialogEntryColours = ui::colours(0x7E, 0x07, 0x78);
inline constexpr ui::Colours kDialogButtonColours = ui::colours(0x17, 0x47, 0x18, 0x1F, 0x4F);

}  // namespace vx::print
