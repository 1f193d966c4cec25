// Writing a node of many children, such as a database of thousands of
// entries, with the children's text formed on worker threads.
#pragma once

class MarkupNode;
class MarkupSink;

// Writes node at depth 0 as MarkupNode::Write does: the same bytes in the
// same order, the same result. From wideFrom children on, runs of children
// are formed into text by up to workers threads (0: as many as the machine
// has, at most four) and each run is handed to the sink in one call of many
// lines, in order; a few runs wait at most, so memory stays small. A run
// that cannot have the memory for its text gives MARKUP_ERR_MEMORY.
int MarkupWriteWide(const MarkupNode* node, MarkupSink* sink, unsigned workers = 0, unsigned wideFrom = 512);
