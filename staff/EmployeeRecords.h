#pragma once

class TZQQuery;

// Deletes the current employee of the query after the query's confirmation, with the
// rows of the employee's documents and pictures in the same transaction; their stored
// copies go once that is committed (a copy that cannot be removed stays). A failed delete
// of the attachment rows shows "该员工的电子文档记录删除过程发生错误" or
// "该员工的图片记录删除过程发生错误" and keeps everything, as does a refused or failed delete
// of the employee. True when the employee was deleted. The register and the card delete
// through it.
bool DeleteEmployee(TZQQuery& query);
