// GoogleTest check of an Expected result that shows its message when it failed.
#pragma once

#include "platform/base/Expected.h"

#include <gtest/gtest.h>

template <class T>::testing::AssertionResult succeeded(const Expected<T>& result)
{
    if (result)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << result.error().toStdString();
}
