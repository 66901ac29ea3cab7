#include "entry/key_picture.h"

#include <QString>

#include "platform/data_root.h"

namespace {

// A picture name from the programmed data names a file in the picture
// folders only: no folder part may lead elsewhere.
bool PlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}

}  // namespace

QPixmap KeyPicture(const std::string& name) {
  QPixmap picture;
  if (!PlainFileName(name)) return picture;
  const bool arrow = name == "p_arrow_up.png" || name == "p_arrow_down.png" || name == "p_arrow_left.png" ||
                     name == "p_arrow_right.png";
  if (arrow && picture.load(QString::fromStdString(ProgramDir() + "/image/" + name))) return picture;
  picture.load(QString::fromStdString(ImageDir() + "/" + name));
  return picture;
}
