// The dial's arithmetic, kept apart from the drawing calls so that it can be
// checked without a window. Angles are doubles of degrees, counter-clockwise
// from the right (90 is up); screen y grows downward. Every double-to-int
// conversion truncates toward zero; pixel positions round by adding 0.5 and
// truncating.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace dlr::anglebox {

struct IPoint {
  int x;
  int y;
};

struct IRect {
  int left;
  int top;
  int right;
  int bottom;
};

// A needle from the centre of the client area, and the hub drawn over it.
struct Needle {
  IPoint center;
  IPoint end;
  IRect hub;  // (cx - 2, cy - 2, cx + 2, cy + 2)
};

// One tick mark, drawn from the rim inward.
struct Tick {
  IPoint outer;
  IPoint inner;
};

// One wrap, not a loop: below 0 adds 360, above 359.9 takes 360 off.
double WrapAngle(double v);

// The whole degree at which a stored angle shows its needle, or none when
// the single wrap leaves it outside 0..359 (720 and more, or not a number).
std::optional<int> NeedleAngle(double stored);

// What the dial stores for a requested angle: a negative value gets as many
// whole turns added as make it non-negative; anything else stays. A value
// that is not finite gives none, so the caller keeps its old angle.
std::optional<double> NormalizeStoredAngle(double v);

// The digits of the truncated angle; empty for a negative value. Values past
// the 32-bit range show the nearest value of that range.
std::string AngleText(double stored);

// The needle for a whole-degree angle in a client rectangle. The radius
// follows the width alone, also when the box is not square.
Needle NeedleEnd(const IRect& client, int angle);

// The eight ticks at 0, 45, ..., 315 degrees, in that order.
std::array<Tick, 8> TickPoints(const IRect& client);

// The pointer's direction seen from the centre, in degrees above -180 up to
// 180 (180 is straight right, 90 straight up, 0 straight left, and 0 for the
// centre itself).
double PointerAngle(const IPoint& point, const IPoint& center);

// The whole-degree angle 0..359 that a drag to `point` stores.
int DragAngle(const IPoint& point, const IPoint& center);

// The value of the decimal digits that a text starts with, or none when its
// first byte is not a digit. Runs past the 32-bit range give 2147483647.
std::optional<int> TextToAngle(const char* text);

// The whole degree a key or wheel step turns from: where the needle shows,
// or for a stored angle that shows none (720 and more) that angle less its
// whole turns.
int StepBase(double stored);

// The whole-degree angle 0..359 that turning a stored angle by `degrees`
// gives; counter-clockwise is positive, and steps wrap through 0/359.
int TurnedAngle(double stored, int degrees);

// Wheel turns (120 a notch, less from a high-resolution wheel) add up in
// `carry` until they make whole degrees at `degreesPerNotch` a notch; gives
// those degrees and keeps the rest. A turn the other way starts afresh.
int TakeWheelDegrees(int& carry, int delta, int degreesPerNotch);

// Where the focus cue, a dotted frame round the client area, must leave
// gaps so that it touches neither the rim, which meets the frame in the
// middle of each side, nor a needle, which on a box wider than tall reaches
// past the top and bottom: the top, bottom, left and right gap, each one
// pixel deep along its side (empty where there is none).
std::array<IRect, 4> FocusCueGaps(const IRect& client);

}  // namespace dlr::anglebox
