/*
 * Runs a statement that must throw the given type, or one derived from it, and compares what()
 * with the expected text. A statement that returns is a failure, and another type passes through.
 * The do-while lets the macro stand as one statement.
 */
#pragma once
// Checks both the type of an error and the exact text the user would see.

#include <gtest/gtest.h>

#define EXPECT_THROW_MSG(statement, ErrorType, expectedText)                                       \
    do {                                                                                           \
        try {                                                                                      \
            statement;                                                                             \
            ADD_FAILURE() << "expected " #ErrorType " from: " #statement;                          \
        } catch (const ErrorType& error) {                                                         \
            EXPECT_EQ(std::string(expectedText), std::string(error.what()));                       \
        }                                                                                          \
    } while (false)
