// The templates folder: per template its layout, class bitmap, sample, list
// preview and band folder.

#include "tools/skindata/main_window.h"
#include "tools/skindata/output.h"

namespace skindata {

void WriteTemplates(Output& out) {
  const CImage photo = SamplePhoto(550, 500);
  for (const TemplatePlan& plan : Templates()) {
    const std::string base = "template/template/template" + Num(plan.number);
    const MainWindow window = BuildMainWindow(plan);
    out.layout(base + ".xml", window.layout);
    out.bitmap(base + ".bmp", window.sheet, ClassPalette());
    out.bitmap(base + "_Sample.bmp", MainSample(plan), SamplePalette());
    // The list preview is exactly the window's size: the wizard offers a
    // template only for pictures at least that large.
    CImage crop;
    crop.Create(plan.width, plan.height, 24);
    photo.BitBlt(crop, 0, 0, plan.width, plan.height, 140, 60);
    out.image(base + "_Preview.bmp", PlayerView(crop, window.layout, window.sheet));
    WriteBand(out, base);
  }
  // The theme's own main window (used when templates are switched off) is
  // template 1.
  const MainWindow first = BuildMainWindow(Templates().front());
  out.bitmap("theme/Basic13/Control.bmp", first.sheet, ClassPalette());
  out.bitmap("theme/Basic13/ControlSample.bmp", MainSample(Templates().front()), SamplePalette());
  WriteBand(out, "theme/Basic13", false);
}

}  // namespace skindata
