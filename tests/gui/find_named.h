#pragma once

#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

// A dialog's control by the name its template gives it (IDC_...), as a widget of the type a test expects; a
// control that is missing fails the test and gives null.
template <class T>
T* FindNamed(const QWidget* window, const char* name) {
    T* widget = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}
