// System metrics of the classic look, scaled from 96 dpi.
#pragma once

namespace dlr::user {

// The value of an SM_ index on a screen of the given size and dpi; 0 for an
// index the system does not know.
int systemMetric(int index, int dpi, int screenWidth, int screenHeight);

// v pixels at 96 dpi on a screen of `dpi`, rounded to the nearest pixel.
int scaleForDpi(int v, int dpi);

}  // namespace dlr::user
