// platinside.h - whether a path really lies inside the machine root once the
// links on its way are followed.
#pragma once

namespace plat {

// 1 when the deepest entry of the path that exists (every link on the way
// to it followed) lies inside the machine root, so that what is still
// missing of the path would be made there too; 0 when it lies outside, or
// a link on the way leads nowhere; -1 with errno when the path cannot be
// mapped or looked at.
int LiesInsideMachine(const char* winPath);

} // namespace plat
