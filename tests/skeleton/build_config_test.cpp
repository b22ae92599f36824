/*
 * Checks that the label, version and shared settings file name in QbtBuildConfig.h are not empty.
 */
#include <gtest/gtest.h>

#include "QbtBuildConfig.h"

#include <string>

TEST(BuildConfig, ProductSettingsAreFilledIn)
{
    EXPECT_FALSE(std::wstring(QBT_APP_LABEL).empty());
    EXPECT_FALSE(std::wstring(QBT_APP_VERSION).empty());
    EXPECT_FALSE(std::wstring(QBT_SHARED_SETTINGS_FILE).empty());
}
