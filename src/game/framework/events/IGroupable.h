// Things that belong to one board of a match: 0 is the local player's, 1 the other.
#pragma once

namespace Velmora {

class IGroupable {
 public:
  virtual int GetGroupId() const = 0;

 protected:
  ~IGroupable() = default;
};

}  // namespace Velmora
