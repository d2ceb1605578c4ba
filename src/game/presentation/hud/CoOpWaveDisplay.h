// The banner that announces a new wave.
#pragma once

#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"
#include "game/Namespace.h"

namespace Velmora {
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class CoOpWaveDisplay : public Component {
 public:
  void Display(int waveNumber);
  void BindFields(Fields& fields) override;

 private:
  Task<> Show();
  void FadeTo(float alpha);

  Ref<Image> imgLeftTop, imgRightTop;
  Ref<Text> txtWave;
  Task<> _showing;
};

}  // namespace Lumaris
