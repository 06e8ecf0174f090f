// A category card mounted in a DOM with the core stubbed: its list by name, the
// add field that sends the text as typed and keeps it when refused, renaming,
// and the delete question.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Category, CategoryInput } from '$lib/api/types/books';
import { mountInBody, settle, unmountAll } from '../../test/mounted';

const core = {
  saveCategory: vi.fn<(input: CategoryInput) => Promise<number>>(),
  deleteCategory: vi.fn<(id: number) => Promise<null>>(),
};
const toasts = { error: vi.fn(), success: vi.fn() };
vi.mock('$lib/api/shopCommands', () => ({
  saveCategory: (input: CategoryInput) => core.saveCategory(input),
  deleteCategory: (id: number) => core.deleteCategory(id),
}));
vi.mock('$lib/components/toast', () => ({
  toast: { error: (t: string) => toasts.error(t), success: (t: string) => toasts.success(t), warning: vi.fn(), action: vi.fn() },
}));

const { default: CategoryCard } = await import('./CategoryCard.svelte');
const { confirmDialog } = await import('$lib/components/confirmDialog.svelte');

const categories: Category[] = [
  { id: 1, name: 'قبوض', kind: 'expense' },
  { id: 2, name: 'اجاره', kind: 'expense' },
  { id: 3, name: 'اجرت', kind: 'income' },
];

beforeEach(() => {
  for (const fn of [...Object.values(core), ...Object.values(toasts)]) fn.mockReset();
});
afterEach(() => {
  confirmDialog.answerConfirm(false);
  unmountAll();
});

async function drawCard() {
  const shared = $state<{ editing: Category | null }>({ editing: null });
  const { target } = mountInBody(CategoryCard, {
    kind: 'expense',
    title: 'دستههای هزینه',
    categories,
    get editing() { return shared.editing; },
    set editing(value: Category | null) { shared.editing = value; },
  });
  await settle();
  return target;
}
const input = (label: string) => document.querySelector(`input[aria-label="${label}"]`) as HTMLInputElement;
const button = (text: string, root: ParentNode = document) =>
  [...root.querySelectorAll('button')].find((b) => b.textContent!.trim() === text) as HTMLButtonElement;
const entry = (name: string) => document.querySelector(`[data-category="${name}"]`) as HTMLElement;
async function type(field: HTMLInputElement, value: string) {
  field.value = value;
  field.dispatchEvent(new Event('input', { bubbles: true }));
  await settle();
}
async function press(element: HTMLElement) {
  element.click();
  await settle();
}
async function submit(field: HTMLInputElement) {
  field.form!.requestSubmit();
  await settle();
}

describe('CategoryCard', () => {
  it('lists the categories of its kind by name', async () => {
    await drawCard();
    expect([...document.querySelectorAll('[data-category]')].map((li) => li.getAttribute('data-category'))).toEqual(['اجاره', 'قبوض']);
  });

  it('sends a new name as typed, keeps it when refused and empties the field once saved', async () => {
    core.saveCategory.mockRejectedValueOnce('دسته «قبوض» از قبل هست').mockResolvedValueOnce(9);
    await drawCard();
    expect(button('افزودن').disabled).toBe(true);
    await type(input('دسته جدید'), '   ');
    expect(button('افزودن').disabled).toBe(true);

    await type(input('دسته جدید'), ' قبوض ');
    await submit(input('دسته جدید'));
    expect(core.saveCategory).toHaveBeenCalledWith({ id: null, name: ' قبوض ', kind: 'expense' });
    expect(toasts.error).toHaveBeenCalledWith('دسته «قبوض» از قبل هست');
    expect(input('دسته جدید').value).toBe(' قبوض ');

    await type(input('دسته جدید'), ' بیمه ');
    await submit(input('دسته جدید'));
    expect(core.saveCategory).toHaveBeenLastCalledWith({ id: null, name: ' بیمه ', kind: 'expense' });
    expect(input('دسته جدید').value).toBe('');
  });

  it('renames one entry at a time and keeps the form when the core refuses', async () => {
    core.saveCategory.mockRejectedValueOnce('دسته «قبوض» از قبل هست').mockResolvedValueOnce(2);
    await drawCard();
    await press(entry('اجاره').querySelector('[aria-label="تغییر نام"]')!);
    await press(entry('قبوض').querySelector('[aria-label="تغییر نام"]')!);
    expect(document.querySelectorAll('input[aria-label="نام دسته"]')).toHaveLength(1);
    expect(input('نام دسته').value).toBe('قبوض');

    await press(button('انصراف', entry('قبوض')));
    await press(entry('اجاره').querySelector('[aria-label="تغییر نام"]')!);
    await type(input('نام دسته'), 'قبوض');
    await submit(input('نام دسته'));
    expect(core.saveCategory).toHaveBeenCalledWith({ id: 2, name: 'قبوض', kind: 'expense' });
    expect(toasts.error).toHaveBeenCalledWith('دسته «قبوض» از قبل هست');
    expect(input('نام دسته').value).toBe('قبوض');
    // The list shows the stored name until the core accepts the new one.
    expect(entry('اجاره')).not.toBeNull();

    await type(input('نام دسته'), 'اجاره مغازه');
    await submit(input('نام دسته'));
    expect(input('نام دسته')).toBeNull();
  });

  it('asks before deleting with the note that rows keep the name', async () => {
    core.deleteCategory.mockResolvedValue(null);
    await drawCard();
    await press(entry('قبوض').querySelector('[aria-label="حذف"]')!);
    expect(confirmDialog.pending).toMatchObject({
      title: 'دسته «قبوض» حذف شود؟',
      description: 'ردیفهایی که با این دسته ثبت شدهاند نام آن را نگه میدارند.',
      confirmLabel: 'حذف',
    });
    confirmDialog.answerConfirm(true);
    await settle();
    expect(core.deleteCategory).toHaveBeenCalledWith(1);
  });
});
