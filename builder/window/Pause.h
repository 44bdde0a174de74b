// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The module `Pause`: waiting while the windows stay responsive.

namespace vellmark::Pause {

// Returns after at least `seconds` (a fraction is allowed), handling window
// events meanwhile. The wait sleeps in the event loop rather than polling, and
// measures with a monotonic clock, so a wait across midnight ends as well.
void waitSeconds(double seconds);

} // namespace vellmark::Pause
