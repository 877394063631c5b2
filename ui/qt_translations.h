#pragma once

namespace quelbrin {

// Installs Qt's own Russian texts (context menus, standard dialogs) from
// Qt's translations folder, once per application; the program speaks Russian
// whatever the system's language. Returns whether they are installed; without
// them Qt's texts stay English and nothing else changes.
bool InstallQtTranslations();

}  // namespace quelbrin
