// State of the user area, owned by the System object.
#pragma once

namespace dlr::user {

class UserState {
 public:
  UserState() = default;
};

}  // namespace dlr::user
