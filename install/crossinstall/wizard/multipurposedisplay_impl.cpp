/*
 * Hands its constructor arguments to the form's class and adds no behaviour of its own.
 */
#include "multipurposedisplay_impl.h"

MultiPurposeDisplay_Impl::MultiPurposeDisplay_Impl(QWidget* parent, const char* name, bool modal,
                                                   Qt::WindowFlags flags)
    : MultiPurposeDisplay(parent, name, modal, flags)
{
}

MultiPurposeDisplay_Impl::~MultiPurposeDisplay_Impl() = default;
