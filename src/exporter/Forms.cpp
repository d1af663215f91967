/*
 * Ties the life of each form to its global pointer through two small templates, one to create and
 * one to destroy.
 */
#include "exporter/Forms.h"

#include "exporter/Cerca.h"
#include "exporter/Filtri.h"
#include "exporter/frm1.h"
#include "exporter/frmDB.h"

namespace esportazioni {

namespace {

template <typename TForm>
void create(std::unique_ptr<TForm> &owner, TForm *&reference)
{
    owner = std::make_unique<TForm>();
    // Assigned after the form's constructor has returned, so a constructor can use the forms
    // created before it but not its own global pointer.
    reference = owner.get();
}

template <typename TForm>
void destroy(std::unique_ptr<TForm> &owner, TForm *&reference)
{
    owner.reset();
    reference = nullptr;
}

} // namespace

ProgramForms::ProgramForms()
{
    create(m_data, form_DB);
    create(m_main, Form1);
    create(m_cerca, frmCerca);
    create(m_filtri, frmFiltri);
}

ProgramForms::~ProgramForms()
{
    destroy(m_filtri, frmFiltri);
    destroy(m_cerca, frmCerca);
    destroy(m_main, Form1);
    destroy(m_data, form_DB);
}

} // namespace esportazioni
