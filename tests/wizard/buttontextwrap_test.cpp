// A long choice wraps between its words, never before its bracketed access
// key (the short ones keep their line: setupwizard_pages_test.cpp).
#include <gtest/gtest.h>

#include <QRadioButton>

#include "buttontextwrap.h"

namespace {

TEST(ButtonTextWrap, LongTextsWrapBetweenWordsKeepingTheKey)
{
    QRadioButton choice;
    const QString text = QStringLiteral("Keep the settings of the previous installation (&K)");
    const int width = choice.fontMetrics().horizontalAdvance(QStringLiteral("Keep the settings of the previous"));
    const QString wrapped = ButtonTextWrap::Wrapped(&choice, text, width + 2);
    EXPECT_TRUE(wrapped.contains(QLatin1Char('\n'))) << wrapped.toStdString();
    EXPECT_TRUE(wrapped.section(QLatin1Char('\n'), -1).endsWith(QStringLiteral("installation\u00A0(&K)")))
        << wrapped.toStdString();
}

}  // namespace
