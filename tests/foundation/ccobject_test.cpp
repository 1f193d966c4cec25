/*
 * Checks object validity through destruction and copying, and the status holder.
 */
#include <gtest/gtest.h>

#include <new>

#include "ccobject.h"

TEST(CcObject, LiveObjectIsValidAndDestroyedStorageIsNot)
{
    // Storage owned by the test stays readable after the destructor has run, so the second
    // liveness check does not touch freed memory.
    alignas(CcObject) unsigned char storage[sizeof(CcObject)];
    CcObject* obj = new (storage) CcObject();
    EXPECT_TRUE(obj->IsValid());
    EXPECT_TRUE(CcObject::CcObjectIsLive(obj));
    obj->~CcObject();
    EXPECT_FALSE(CcObject::CcObjectIsLive(obj));
    EXPECT_FALSE(CcObject::CcObjectIsLive(nullptr));
}

TEST(CcObject, CopyKeepsItsOwnSelfPointer)
{
    // Covers both routes: b by construction, c by assignment.
    CcObject a;
    CcObject b(a);
    CcObject c;
    c = a;
    EXPECT_TRUE(b.IsValid());
    EXPECT_TRUE(c.IsValid());
}

TEST(CcStatus, StickyCodeIsStoredAndReturned)
{
    CcStatus s;
    EXPECT_TRUE(s.IsOk());
    EXPECT_EQ(s.Set(CC_ERR_MEMORY), 1);
    EXPECT_EQ(s.Get(), 1);
    EXPECT_FALSE(s.IsOk());
    CcStatusCode c(4);
    EXPECT_EQ(c.Get(), 4);
}
