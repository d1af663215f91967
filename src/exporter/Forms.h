#pragma once

#include <memory>

namespace esportazioni {

class Tform_DB;
class TForm1;
class TfrmCerca;
class TfrmFiltri;

// The program's forms, each created once and reached through its global
// pointer for the whole run: the data module first, since the windows bind
// their controls to its datasets as they are built, then the main window,
// the definition list and the filter dialog. Destroyed in the reverse
// order, when the pointers go back to null.
class ProgramForms {
public:
    ProgramForms();
    ~ProgramForms();
    ProgramForms(const ProgramForms &) = delete;
    ProgramForms &operator=(const ProgramForms &) = delete;

private:
    std::unique_ptr<Tform_DB> m_data;
    std::unique_ptr<TForm1> m_main;
    std::unique_ptr<TfrmCerca> m_cerca;
    std::unique_ptr<TfrmFiltri> m_filtri;
};

} // namespace esportazioni
