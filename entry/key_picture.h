// The picture of a touch key: its descriptor names a file in the picture
// folders. The four arrow pictures come with the program; the rest are the
// operator's.
#pragma once
#include <QPixmap>
#include <string>

// The picture named `name`; a null pixmap when it cannot be loaded or the
// name is no plain file name.
QPixmap KeyPicture(const std::string& name);
